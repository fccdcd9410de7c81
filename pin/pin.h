#pragma once
// A pin: a selection kept on the screen after its capture, above the other
// windows, in a window of its own that the user moves, zooms and fades, and
// copies or saves from. The program ends when it closes.
#include "core/image.h"
#include "core/selection_rectangle.h"
#include "runtime/runtime.h"

extern const rt::WindowTemplate kPinWindow;
extern const rt::WindowTemplate kPinNoticeWindow;

// Pins `picture` with its top-left pixel at `at` on the screen, at 100 %;
// false when its window cannot be built.
bool ShowPin(core::Image picture, core::PointRecord at);

// The pin window's handlers.
void PinCreated(const rt::EventSource& source);
void PinDestroying(const rt::EventSource& source);
void PinPressed(const rt::EventSource& source, int x, int y, int modifiers);
void PinMoved(const rt::EventSource& source, int x, int y, int modifiers);
void PinReleased(const rt::EventSource& source, int x, int y, int modifiers);
void PinMouseLost(const rt::EventSource& source);
void PinDoubleClicked(const rt::EventSource& source, int x, int y, int modifiers);
void PinRightPressed(const rt::EventSource& source, int x, int y, int modifiers);
void PinWheelTurned(const rt::EventSource& source, int notches, int modifiers);
void PinKeyPressed(const rt::EventSource& source, int key, int modifiers);

// The handlers of a notice shown by a pin.
void PinNoticeCreated(const rt::EventSource& source);
void PinNoticeTicked(const rt::EventSource& source);
void PinNoticeDestroying(const rt::EventSource& source);
