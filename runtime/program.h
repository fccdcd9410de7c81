#pragma once
// The life of the program: start, the windows it loads, the message loop and its end.
#include <initializer_list>

#include "runtime/templates.h"
#include "runtime/window.h"

namespace rt {

// Starts the runtime: the screen's picture first (see ScreenSnapshot), then
// the window classes and a check of every template the program will load. A
// bad template is a runtime failure.
void Start(std::initializer_list<const WindowTemplate*> templates);

// Starts OLE on this thread unless it runs there already; on the
// user-interface thread it stays until the program ends. Called before any use
// of COM or OLE, which nothing needs at start.
void EnsureOle();
// Whether the caller runs on the thread that started the runtime.
bool OnUserInterfaceThread();

// The routine that runs exactly once when the program ends, either way,
// after all windows are gone.
void RegisterEndRoutine(void (*routine)());

// Builds a window, runs its created handler, shows it and returns it without
// waiting; nothing when it cannot be built. Several windows of one template
// may be loaded at once: their handlers are told which one raised an event
// (EventSource).
Window* Load(const WindowTemplate& t);

// The same for the start window: one that cannot be built is a runtime failure.
Window& LoadStartWindow(const WindowTemplate& t);

// Loads a window modally: builds and shows it, disables the other windows and
// runs its own message loop until it is destroyed. When the window is already
// loaded it is brought to the front and the call returns at once.
void LoadModal(const WindowTemplate& t);

// The first loaded window built from this template (the one loaded
// earliest), if any.
Window* Loaded(const WindowTemplate& t);
// The same; a runtime failure when there is none.
Window& LoadedWindow(const WindowTemplate& t);

// The exit code the program ends with when its last window has closed; 0
// until it is set. An end that the program calls (EndProgram) gives its own.
void SetExitCode(int exitCode);

// Dispatches events until no loaded window is left, then returns the exit
// code set for that end.
int RunMessageLoop();

// Destroys every window without running any handler, runs the end routine,
// releases OLE and ends the process.
[[noreturn]] void EndProgram(int exitCode);

// The program entry's frame: runs `entry` and ends the program with its result.
[[noreturn]] void RunProgram(int (*entry)());

}  // namespace rt
