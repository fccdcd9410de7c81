#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "core/selection_rectangle.h"
#include "runtime/failure.h"
#include "runtime/templates.h"
#include "runtime/units.h"

namespace rt {

// A loaded window and its units, built from a template.
class Window {
 public:
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const WindowTemplate& source() const { return template_; }

  Unit* Find(std::wstring_view name) const;
  // The unit of that name and kind. A missing unit or one of another kind is
  // a fault of the program itself, reported as a runtime failure.
  template <class T>
  T& Get(std::wstring_view name) const {
    Unit* unit = Find(name);
    if (!unit || unit->kind() != kKindOfUnit<T>) FailRuntime(Failure::UnitAccess);
    return static_cast<T&>(*unit);
  }

  int left() const;
  int top() const;
  int width() const;
  int height() const;
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  // Moves and sizes it in one step.
  void SetRect(core::Rect r);
  bool visible() const;
  void SetVisible(bool visible);
  // Asks the window to close, as a plain Esc does: once the handler running
  // now has returned, it is destroyed and its about-to-be-destroyed handler
  // runs. The last window of the program to close ends its message loop.
  void Close();
  // Where its client area's top-left corner is on the screen.
  core::PointRecord ClientOrigin() const;
  // Where the pointer is in its client pixels; none when it lies outside them.
  std::optional<core::PointRecord> PointerInClient() const;

  NativeHandle native() const { return {hwnd_}; }
  const HandlerSlots& handlers() const { return handlers_; }
  // Whether it is the active window of the program's thread.
  bool active() const;

  // While a dialog or message box of the program is open above it, an
  // always-on-top window is an ordinary one, so that nothing the dialog
  // opens in turn (a question box, a drop-down list) can come to lie below
  // it; once the last one is closed it is always on top again, above the
  // windows that came meanwhile. Calls nest.
  void LendTopToDialog();
  void TakeTopBack();

  // Moves the keyboard focus on from the window itself: to the unit that held
  // it when the window was last deactivated, if it can still hold it, or else
  // to the first unit in tab order that can.
  void HandFocusOn();

  // Draws the units without a system window of their own that lie on `parent`.
  void PaintWindowlessChildren(const Unit& parent, void* hdc) const;
  void StartTimers() const;
  void StopTimers() const;

  std::intptr_t OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam);

 private:
  explicit Window(const WindowTemplate& t);
  bool Build();
  bool CreateSystemWindow(Unit& unit);
  core::Rect ScreenRect() const;
  // Puts the window where its moves and resizes so far have taken it, in one
  // step; nothing when it is there already.
  void Place();
  void MoveTo(core::Rect r);  // sizes below 0 count as 0
  bool CanTakeFocus(const Unit& unit) const;

  const WindowTemplate& template_;
  HWND__* hwnd_ = nullptr;
  // Set once its system window holds it (from WM_NCCREATE on): from then on
  // that window's destruction retires it, and nothing else may delete it.
  bool heldBySystemWindow_ = false;
  std::vector<std::unique_ptr<Unit>> units_;
  HandlerSlots handlers_{};
  const Unit* focusAtDeactivation_ = nullptr;
  int dialogsAbove_ = 0;
  // While the window is being built (its created handler included), moves
  // and resizes only change this: a hidden window set to the screen's size
  // edge by edge would otherwise be moved four times.
  std::optional<core::Rect> unplaced_;

  friend Window* BuildWindow(const WindowTemplate& t);
  friend void Attach(Window& window, HWND__* hwnd);
};

// Creates the window hidden with all its units, raises its created event and
// leaves showing it to the caller. Nothing when it cannot be built.
Window* BuildWindow(const WindowTemplate& t);

}  // namespace rt
