#include "runtime/window.h"

#include <windows.h>

#include <algorithm>
#include <utility>

#include "runtime/internal.h"
#include "runtime/screen.h"
#include "runtime/stay_on_top.h"
#include "runtime/window_walk.h"

namespace rt {
namespace {

std::unique_ptr<Unit> MakeUnit(Window& window, const UnitTemplate& t, bool& missingArtwork) {
  switch (KindOf(t.settings)) {
    case Kind::DrawPanel:
      return std::make_unique<DrawPanel>(window, t);
    case Kind::PicBox:
      return std::make_unique<PicBox>(
          window, t, LoadArtwork(std::get<PicBoxSettings>(t.settings).picture, missingArtwork));
    case Kind::PicBtn: {
      const auto& s = std::get<PicBtnSettings>(t.settings);
      return std::make_unique<PicBtn>(
          window, t,
          std::array<std::optional<core::Image>, 3>{LoadArtwork(s.normal, missingArtwork),
                                                    LoadArtwork(s.hover, missingArtwork),
                                                    LoadArtwork(s.pressed, missingArtwork)});
    }
    case Kind::Label:
      return std::make_unique<Label>(window, t);
    case Kind::TransLabel:
      return std::make_unique<TransLabel>(window, t);
    case Kind::Timer:
      return std::make_unique<Timer>(window, t);
    case Kind::CommonDlg:
      return std::make_unique<CommonDlg>(window, t);
    case Kind::TextField:
      return std::make_unique<TextField>(window, t);
    case Kind::Menu:
      return std::make_unique<Menu>(window, t);
  }
  return nullptr;
}

}  // namespace

Window::Window(const WindowTemplate& t) : template_(t) {}

Window::~Window() = default;

// The first unit of that name, or null. A unit whose parent name is not found thus gets no parent
// unit, and CreateSystemWindow puts it directly into the window.
Unit* Window::Find(std::wstring_view name) const {
  for (const auto& u : units_) {
    if (u->name() == name) return u.get();
  }
  return nullptr;
}

bool Window::Build() {
  const core::Rect& r = template_.rect;
  const core::Rect primary = PrimaryScreen();
  const int x = (primary.width - r.width) / 2;
  const int y = (primary.height - r.height) / 2;
  const std::wstring title(template_.settings.title);
  const DWORD exStyle = (template_.settings.shownInTaskbar ? WS_EX_APPWINDOW : WS_EX_TOOLWINDOW) |
                        (template_.settings.alwaysOnTop ? WS_EX_TOPMOST : 0) |
                        (template_.settings.activatedWhenShown ? 0 : WS_EX_NOACTIVATE);
  CreateWindowExW(exStyle, kWindowClass, title.c_str(), WS_POPUP | WS_CLIPCHILDREN, x, y, r.width,
                  r.height, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  if (!hwnd_) return false;
  unplaced_ = ScreenRect();

  bool missingArtwork = false;
  for (const UnitTemplate& t : template_.units) units_.push_back(MakeUnit(*this, t, missingArtwork));
  if (missingArtwork) return false;
  for (std::size_t i = 0; i < units_.size(); ++i) {
    units_[i]->parent_ = Find(template_.units[i].parent);
  }

  for (auto& u : units_) {
    if (!CreateSystemWindow(*u)) return false;
  }
  // Earlier rows lie above later ones: pushing each to the bottom in table
  // order leaves the last row lowest.
  for (auto& u : units_) {
    if (u->hwnd_) {
      SetWindowPos(u->hwnd_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
  }

  for (const Binding& b : template_.bindings) {
    auto& slots = b.unit.empty() ? handlers_ : Find(b.unit)->handlers_;
    slots[static_cast<int>(b.event)] = b.handler;
  }
  return true;
}

// Parents first: a unit's system window lives inside its parent's.
bool Window::CreateSystemWindow(Unit& u) {
  // Also the end of the recursion: a parent made on behalf of an earlier child is met again in
  // Build's loop and left as it is. Units without a system window count as done.
  if (u.hwnd_ || !u.hasSystemWindow()) return true;
  Unit* parent = u.parent_;
  while (parent && !parent->hasSystemWindow()) parent = parent->parent_;
  if (parent && !CreateSystemWindow(*parent)) return false;
  // The clip styles keep a unit from painting over units above it and over its own children.
  const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | (u.visible_ ? WS_VISIBLE : 0);
  CreateWindowExW(0, kUnitClass, L"", style, u.rect_.left, u.rect_.top, u.rect_.width,
                  u.rect_.height, parent ? parent->hwnd_ : hwnd_, nullptr,
                  GetModuleHandleW(nullptr), &u);
  return u.hwnd_ != nullptr;
}

Window* BuildWindow(const WindowTemplate& t) {
  // This function owns the Window until its system window holds it; from
  // then on destroying that window retires it (also when its creation failed
  // after WM_NCCREATE, in which case it is retired already).
  std::unique_ptr<Window> pending(new Window(t));
  Window* w = pending.get();
  const bool built = w->Build();
  if (w->heldBySystemWindow_) pending.release();
  if (!built) {
    if (w->heldBySystemWindow_ && w->hwnd_) DestroyWindow(w->hwnd_);
    return nullptr;
  }
  // Listed before Created is raised, so IsLoaded already holds inside the handler. Place comes
  // after it: a handler that sets left, top and width causes one move of the system window instead
  // of three.
  LoadedWindows().push_back(w);
  RaiseEvent<Event::Created>(*w);
  w->Place();
  return w;
}

// While a placement is pending its rectangle is the answer, so a handler reads back what it has
// just set though the system window has not moved yet.
core::Rect Window::ScreenRect() const {
  if (unplaced_) return *unplaced_;
  RECT r;
  GetWindowRect(hwnd_, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}
int Window::left() const { return ScreenRect().left; }
int Window::top() const { return ScreenRect().top; }
int Window::width() const { return ScreenRect().width; }
int Window::height() const { return ScreenRect().height; }
// unplaced_ is emptied before MoveTo runs; were it still set, MoveTo would only store the
// rectangle again and the window would stay where it was.
void Window::Place() {
  if (unplaced_) MoveTo(*std::exchange(unplaced_, std::nullopt));
}

void Window::MoveTo(core::Rect r) {
  r.width = std::max(r.width, 0);
  r.height = std::max(r.height, 0);
  if (unplaced_) {
    *unplaced_ = r;
    return;
  }
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void Window::SetRect(core::Rect r) { MoveTo(r); }

void Window::SetLeft(int left) {
  core::Rect r = ScreenRect();
  r.left = left;
  MoveTo(r);
}
void Window::SetTop(int top) {
  core::Rect r = ScreenRect();
  r.top = top;
  MoveTo(r);
}
void Window::SetWidth(int width) {
  core::Rect r = ScreenRect();
  r.width = width;
  MoveTo(r);
}
void Window::SetHeight(int height) {
  core::Rect r = ScreenRect();
  r.height = height;
  MoveTo(r);
}
core::PointRecord Window::ClientOrigin() const {
  if (unplaced_) return {unplaced_->left, unplaced_->top};  // borderless: the client area is the window
  POINT origin{0, 0};
  ClientToScreen(hwnd_, &origin);
  return {origin.x, origin.y};
}

std::optional<core::PointRecord> Window::PointerInClient() const {
  POINT at{};
  if (!GetCursorPos(&at)) return std::nullopt;
  const core::PointRecord origin = ClientOrigin();
  const core::PointRecord p{at.x - origin.x, at.y - origin.y};
  RECT client{};
  if (!GetClientRect(hwnd_, &client) || p.x < 0 || p.y < 0 || p.x >= client.right || p.y >= client.bottom) {
    return std::nullopt;
  }
  return p;
}

bool Window::visible() const { return IsWindowVisible(hwnd_) != FALSE; }
void Window::SetVisible(bool visible) {
  // A handler may show the window while its placement is still pending; placing it first makes it
  // appear where it belongs.
  if (visible) Place();
  ShowWindow(hwnd_, visible ? SW_SHOW : SW_HIDE);
}

// Posted, not sent: the handler that asks may still use the window and its
// units, which a destruction from inside it would pull away.
void Window::Close() {
  if (hwnd_) PostMessageW(hwnd_, WM_CLOSE, 0, 0);
}

bool Window::CanTakeFocus(const Unit& unit) const {
  return unit.takesFocus_ && unit.hwnd_ && IsWindowVisible(unit.hwnd_) &&
         IsWindowEnabled(unit.hwnd_);
}

// The unit that had the focus when the window was last deactivated comes first, if it can still
// take it, otherwise the first in the table that can. If none can, the focus stays where it is.
void Window::HandFocusOn() {
  const Unit* target = nullptr;
  for (const auto& u : units_) {
    if (u.get() == focusAtDeactivation_ && CanTakeFocus(*u)) target = u.get();
  }
  // Every unit here has tab value 0, so tab order is table order.
  for (auto it = units_.begin(); !target && it != units_.end(); ++it) {
    if (CanTakeFocus(**it)) target = it->get();
  }
  if (target) SetFocus(target->hwnd_);
}

bool Window::active() const { return hwnd_ && GetActiveWindow() == hwnd_; }

void Window::LendTopToDialog() {
  if (dialogsAbove_++ > 0 || !template_.settings.alwaysOnTop || !hwnd_) return;
  // Its owned windows become ordinary ones with it; they still lie above it.
  SetWindowPos(hwnd_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void Window::TakeTopBack() {
  if (dialogsAbove_ == 0 || --dialogsAbove_ > 0 || !template_.settings.alwaysOnTop || !hwnd_) {
    return;
  }
  SetWindowPos(hwnd_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // Back in front with the keys, as it was before the dialog, unless it was
  // hidden meanwhile (a notice stands in for it then).
  if (IsWindowVisible(hwnd_)) SetForegroundWindow(hwnd_);
}

// Labels are painted in table order, so a later one lies over an earlier one, the reverse of units
// with system windows.
void Window::PaintWindowlessChildren(const Unit& parent, void* hdc) const {
  for (const auto& u : units_) {
    if (u->parent_ == &parent && u->kind() == Kind::TransLabel && u->visible()) {
      static_cast<const TransLabel&>(*u).PaintOnto(hdc);
    }
  }
}

void Window::StartTimers() const {
  for (const auto& u : units_) {
    if (u->kind() == Kind::Timer) static_cast<Timer&>(*u).Start();
  }
}

void Window::StopTimers() const {
  for (const auto& u : units_) {
    if (u->kind() == Kind::Timer) static_cast<Timer&>(*u).Stop();
  }
}

std::intptr_t Window::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam) {
  const HWND hwnd = hwnd_;
  WatchHotkeyMessage(hwnd, message, wParam);
  if (template_.settings.alwaysOnTop && template_.settings.staysAboveOtherPrograms) {
    StayOnTopWatch(hwnd, message, wParam, lParam);
  }
  if (message == WindowsFoundMessage()) {
    if (IsLoaded(this)) RaiseEvent<Event::WindowsFound>(*this);
    return 0;
  }
  switch (message) {
    case WM_TIMER:
      for (const auto& u : units_) {
        if (u->kind() == Kind::Timer) {
          auto& timer = static_cast<Timer&>(*u);
          if (reinterpret_cast<std::uintptr_t>(&timer) == wParam) timer.Tick();
        }
      }
      return 0;
    case WM_SETCURSOR:
      if (reinterpret_cast<HWND>(wParam) == hwnd && LOWORD(lParam) == HTCLIENT) {
        SetCursor(SystemPointer(template_.settings.pointer));
        return TRUE;
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        // The innermost unit round the focus: a text field holds it in a
        // system control of its own.
        focusAtDeactivation_ = nullptr;
        for (HWND h = GetFocus(); h && !focusAtDeactivation_; h = GetParent(h)) {
          for (const auto& u : units_) {
            if (u->hwnd_ == h) focusAtDeactivation_ = u.get();
          }
        }
        if (IsLoaded(this)) RaiseEvent<Event::Deactivated>(*this);
      } else {
        // Back above the other always-on-top windows whenever it is made the
        // active one: a window manager may have stacked one of them higher.
        // Not while a dialog of its own lies above it.
        if (template_.settings.alwaysOnTop && dialogsAbove_ == 0) {
          SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        }
        if (IsLoaded(this)) RaiseEvent<Event::Activated>(*this);
      }
      break;
    case WM_RBUTTONDOWN:
      RaiseEvent<Event::RightPressedOnWindow>(*this);
      return 0;
    case WM_SETFOCUS:
      HandFocusOn();
      return 0;
    case WM_CLOSE:
      // No close request is bound to a handler, so every one is granted.
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      StopTimers();
      // Only a window that was loaded ran its created handler.
      if (IsLoaded(this)) RaiseEvent<Event::Destroying>(*this);
      return 0;
    case WM_NCDESTROY: {
      auto& loaded = LoadedWindows();
      const auto kept = std::remove(loaded.begin(), loaded.end(), this);
      const bool wasLoaded = kept != loaded.end();
      loaded.erase(kept, loaded.end());
      hwnd_ = nullptr;
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      RetireWindow(this);
      // A window whose build failed was never loaded: its end ends no loop.
      if (wasLoaded && loaded.empty()) PostQuitMessage(ExitCodeAtLastClose());
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

namespace {

// The object a system window was created for, stored with it on creation.
template <class Owner>
Owner* OwnerOf(HWND hwnd, UINT message, LPARAM lParam) {
  // Attach runs here, so the object knows its handle before CreateWindowExW returns. Messages sent
  // earlier, such as WM_GETMINMAXINFO, find no owner and get the default handling. The creation
  // parameter must be a pointer of exactly the Owner type, as it travels through void*.
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
    Attach(*owner, hwnd);
  }
  return reinterpret_cast<Owner*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

}  // namespace

LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Window* w = OwnerOf<Window>(hwnd, message, lParam);
  if (!w) return DefWindowProcW(hwnd, message, wParam, lParam);
  return w->OnMessage(message, wParam, lParam);
}

LRESULT CALLBACK UnitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Unit* u = OwnerOf<Unit>(hwnd, message, lParam);
  if (!u) return DefWindowProcW(hwnd, message, wParam, lParam);
  // The unit outlives its system window, since units_ owns it; it only loses the handle, and its
  // methods then see a null hwnd_.
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    DetachUnit(*u);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  std::intptr_t result = 0;
  if (u->OnMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

EventSource SourceOf(Window& w) { return {w, nullptr}; }
EventSource SourceOf(Unit& u) { return {u.window(), &u}; }

void Attach(Window& w, HWND hwnd) {
  w.hwnd_ = hwnd;
  // Tells BuildWindow that ownership has passed to the system window. It stays set when the
  // creation fails afterwards, so the object is not deleted there as well.
  w.heldBySystemWindow_ = true;
}
void Attach(Unit& u, HWND hwnd) { u.hwnd_ = hwnd; }
void DetachUnit(Unit& u) { u.hwnd_ = nullptr; }

}  // namespace rt
