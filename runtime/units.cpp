/*
 * Turns the Windows messages each unit receives into the program's own events, and paints the
 * units that show pictures. A message goes to the unit's OnMessage override, which handles what
 * concerns it and passes the rest to Unit::OnMessage; the return value says whether the message is
 * dealt with, and only then does `result` count. Setters change the stored state first and then
 * bring the screen into line, by moving the window or asking for a repaint. A unit without a
 * window of its own is drawn by its parent, so its changes repaint the parent instead. Several
 * Windows calls here send messages back before they return, so flags are set before such calls.
 */
#include "runtime/units.h"

#include <windows.h>
#include <windowsx.h>
#include <commctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "runtime/handles.h"
#include "runtime/internal.h"
#include "runtime/window.h"

namespace rt {
namespace {

// Ctrl and Shift travel with the mouse message, but Alt has no MK_ flag, so it is read from the
// key state, where a negative value means the key is down.
int MouseModifiers(WPARAM wParam) {
  return ((wParam & MK_CONTROL) ? kCtrl : 0) | ((wParam & MK_SHIFT) ? kShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
}

// Signed: while a board keeps the mouse, the pointer may be anywhere on the
// desktop, left of or above the board too.
int MouseX(LPARAM lParam) { return GET_X_LPARAM(lParam); }
int MouseY(LPARAM lParam) { return GET_Y_LPARAM(lParam); }

// While a button holds the mouse, moves and releases outside it still arrive, with negative or too
// large coordinates. PtInRect leaves out the right and bottom edges: in a client area 20 wide, x
// from 0 to 19 is inside and 20 is not.
bool PointerInside(HWND hwnd, LPARAM lParam) {
  RECT client;
  GetClientRect(hwnd, &client);
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  return PtInRect(&client, p) != FALSE;
}

}  // namespace

// ---- Unit ----------------------------------------------------------------

Unit::Unit(Window& window, const UnitTemplate& t)
    : window_(window),
      name_(t.name),
      kind_(KindOf(t.settings)),
      rect_(t.rect),
      visible_(t.visible),
      takesFocus_(t.takesFocus),
      pointer_(t.pointer) {}

Unit::~Unit() = default;

void Unit::SetLeft(int left) {
  rect_.left = left;
  ApplyRect();
}
void Unit::SetTop(int top) {
  rect_.top = top;
  ApplyRect();
}
// A negative width becomes 0. OnResized comes last because overrides read the new size from rect_,
// as DrawPanel does to resize its image. SetLeft and SetTop skip it, since the size stays the
// same.
void Unit::SetWidth(int width) {
  rect_.width = std::max(width, 0);
  ApplyRect();
  OnResized();
}
void Unit::SetHeight(int height) {
  rect_.height = std::max(height, 0);
  ApplyRect();
  OnResized();
}

// With neither a window nor a parent window there is nothing to update, and rect_ alone holds the
// new place. SetWindowPos delivers WM_MOVE and WM_SIZE before it returns, so the unit's OnMessage
// can run inside this call; TextField::Fit sets fitting_ to keep that from starting another fit.
void Unit::ApplyRect() {
  if (hwnd_) {
    SetWindowPos(hwnd_, nullptr, rect_.left, rect_.top, rect_.width, rect_.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (parent_ && parent_->hwnd_) {
    InvalidateRect(parent_->hwnd_, nullptr, FALSE);
  }
}

void Unit::SetVisible(bool visible) {
  // Set before the window is hidden: a TextField that loses the focus through the hiding checks
  // visible_ and then raises no TextLeft.
  visible_ = visible;
  if (!hwnd_) {
    if (parent_ && parent_->hwnd_) InvalidateRect(parent_->hwnd_, nullptr, FALSE);
    return;
  }
  // Asked before hiding, while the answer still holds. Children count too, because a text field's
  // focus sits in its edit control and not in the unit's own window.
  const HWND focus = GetFocus();
  const bool heldFocus = focus && (focus == hwnd_ || IsChild(hwnd_, focus));
  ShowWindow(hwnd_, visible ? SW_SHOWNA : SW_HIDE);
  // A hidden unit cannot keep the keyboard: the window hands the focus on,
  // the same way it does when it receives the focus itself.
  if (!visible && heldFocus) window_.HandFocusOn();
}

void Unit::SetPointer(Pointer pointer) {
  if (pointer_ == pointer) return;
  pointer_ = pointer;
  // Shown at once when the pointer is over the unit, not only at its next move.
  POINT at{};
  if (hwnd_ && GetCursorPos(&at) && WindowFromPoint(at) == hwnd_) SetCursor(SystemPointer(pointer));
}

// The common handling units fall back on: their pointer shape, and a right press, which is
// reported on the window and not on the unit. DrawPanel takes right presses itself, so they do not
// get here from a board.
bool Unit::OnMessage(unsigned message, std::uintptr_t, std::intptr_t lParam,
                     std::intptr_t& result) {
  if (message == WM_SETCURSOR && LOWORD(lParam) == HTCLIENT) {
    SetCursor(SystemPointer(pointer_));
    result = TRUE;
    return true;
  }
  if (message == WM_RBUTTONDOWN) {
    RaiseEvent<Event::RightPressedOnWindow>(window_);
    result = 0;
    return true;
  }
  return false;
}

// ---- DrawPanel -------------------------------------------------------------

DrawPanel::DrawPanel(Window& window, const UnitTemplate& t)
    : Unit(window, t),
      pen_(std::get<DrawPanelSettings>(t.settings).pen),
      brush_(std::get<DrawPanelSettings>(t.settings).brush),
      showsScaled_(std::get<DrawPanelSettings>(t.settings).showsScaled),
      frame_(std::get<DrawPanelSettings>(t.settings).frame),
      kept_(t.rect.width, t.rect.height, Resolve(std::get<DrawPanelSettings>(t.settings).background)) {}

void DrawPanel::Clear() {
  kept_.Clear();
  Present();
}

void DrawPanel::DrawRectangle(int x1, int y1, int x2, int y2) {
  kept_.DrawRectangle(x1, y1, x2, y2, pen_, brush_);
  Present();
}

// Areas are clipped to the kept image, and those wholly outside it are skipped. On an image 100
// wide and 50 high, left -10, top 0, width 30, height 20 becomes left 0, top 0, width 20, height
// 20. The screen is updated once, after the last area.
void DrawPanel::Repaint(std::span<const core::Rect> areas,
                        const std::function<void(core::Image&, core::Rect)>& paint) {
  for (const core::Rect& r : areas) {
    const core::Rect area = core::Intersect(r, kept_.bounds());
    if (!area.empty()) paint(kept_.Edit(area), area);
  }
  Present();
}

void DrawPanel::PrepareToDraw() { kept_.Edit({}); }

void DrawPanel::CopyTo(DrawPanel& target, std::optional<core::Rect> area, int toX, int toY) const {
  target.kept_.CopyFrom(kept_, area.value_or(core::Rect{0, 0, rect_.width, rect_.height}), toX, toY);
  target.Present();
}

core::PictureBytes DrawPanel::GetPicture() const { return kept_.Picture(); }

void DrawPanel::SetBackgroundPicture(std::span<const std::uint8_t> pictureBytes) {
  kept_.SetBackgroundPicture(core::ReadPictureBytes(pictureBytes));
  Present();
}

void DrawPanel::TakeBackgroundPicture(core::Image picture) {
  kept_.SetBackgroundPicture(std::move(picture));
  Present();
}

// The image takes the picture's size first, because the picture is moved away in the next call.
// The unit's own rectangle does not change.
void DrawPanel::TakePicture(core::Image picture) {
  kept_.Resize(picture.width, picture.height);
  TakeBackgroundPicture(std::move(picture));
}

// A board that shows its image scaled keeps the image's size and only shows it at another scale;
// otherwise image and unit stay the same size.
void DrawPanel::OnResized() {
  if (!showsScaled_) kept_.Resize(rect_.width, rect_.height);
  Present();
}

// Brings the screen up to date after a change to the kept image. An unscaled board paints the
// changed rectangles straight away, without waiting for WM_PAINT; a scaled one is repainted whole
// at its next WM_PAINT.
void DrawPanel::Present() {
  const std::vector<core::Rect> damage = kept_.TakeDamage();
  // A hidden board is painted in full when it is shown again.
  if (!hwnd_ || !IsWindowVisible(hwnd_)) return;
  if (showsScaled_) {
    // Its pixels lie elsewhere on the screen than in the kept image.
    InvalidateRect(hwnd_, nullptr, FALSE);
    return;
  }
  WindowDC dc(hwnd_);
  if (!dc) return;
  for (const core::Rect& r : damage) PaintShown(dc.get(), r);
}

bool DrawPanel::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                          std::intptr_t& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;  // every pixel comes from the kept image
      return true;
    case WM_PAINT: {
      PaintDC dc(hwnd_);
      const RECT& a = dc.area();
      // From edges to left, top, width and height: edges 10, 20, 50, 60 give 10, 20, 40, 40.
      const core::Rect area{a.left, a.top, a.right - a.left, a.bottom - a.top};
      if (showsScaled_) {
        PaintScaled(dc.get(), area);
      } else {
        PaintShown(dc.get(), area);
      }
      result = 0;
      return true;
    }
    // Windows sends the second press of a double click as WM_LBUTTONDBLCLK in place of
    // WM_LBUTTONDOWN. Both raise LeftPressed, so presses and releases stay paired, and
    // DoubleClicked follows as an extra.
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      if (takesFocus_) SetFocus(hwnd_);
      const int x = MouseX(lParam), y = MouseY(lParam), modifiers = MouseModifiers(wParam);
      // A board that takes releases keeps the mouse until the release, so that
      // one over another window or beyond the screen still arrives.
      if (handlers_[static_cast<int>(Event::LeftReleased)]) {
        keepsMouse_ = true;
        SetCapture(hwnd_);
      }
      RaiseEvent<Event::LeftPressed>(*this, x, y, modifiers);
      if (message == WM_LBUTTONDBLCLK) RaiseEvent<Event::DoubleClicked>(*this, x, y, modifiers);
      result = 0;
      return true;
    }
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      if (takesFocus_) SetFocus(hwnd_);
      RaiseEvent<Event::RightPressed>(*this, MouseX(lParam), MouseY(lParam), MouseModifiers(wParam));
      result = 0;
      return true;
    case WM_MBUTTONDOWN:
      if (takesFocus_) SetFocus(hwnd_);
      result = 0;
      return true;
    case WM_MOUSEWHEEL: {
      // Smooth wheels and touchpads send parts of a notch: they add up, and
      // a notch is turned for every whole one of the running total.
      wheelTotal_ += GET_WHEEL_DELTA_WPARAM(wParam);
      // With 120 to a notch, three parts of 50 make 150: one notch is turned and 30 stays for the
      // next message. Division rounds toward zero, so -150 gives -1 and leaves -30, and both
      // directions behave alike.
      const int notches = wheelTotal_ / WHEEL_DELTA;
      wheelTotal_ -= notches * WHEEL_DELTA;
      if (notches != 0) {
        // The wheel message packs the distance into the high word of wParam, so the key flags are
        // taken from the low word alone.
        RaiseEvent<Event::WheelTurned>(*this, notches, MouseModifiers(GET_KEYSTATE_WPARAM(wParam)));
      }
      result = 0;
      return true;
    }
    case WM_MOUSEMOVE:
      RaiseEvent<Event::MouseMoved>(*this, MouseX(lParam), MouseY(lParam), MouseModifiers(wParam));
      result = 0;
      return true;
    // The flag is cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once; were it
    // still set, an ordinary release would also be reported as MouseLost.
    case WM_LBUTTONUP:
      // Let go first: the release may hide the board.
      if (std::exchange(keepsMouse_, false)) ReleaseCapture();
      RaiseEvent<Event::LeftReleased>(*this, MouseX(lParam), MouseY(lParam), MouseModifiers(wParam));
      result = 0;
      return true;
    case WM_CAPTURECHANGED:
      // The system took the mouse away (another window captured it, a
      // system dialog came up): the release will not come here.
      if (std::exchange(keepsMouse_, false)) RaiseEvent<Event::MouseLost>(*this);
      result = 0;
      return true;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      RaiseEvent<Event::KeyPressed>(*this, static_cast<int>(wParam), ModifierState());
      // System keys go on to the default handling (Alt+F4 still closes).
      return false;
    default:
      return Unit::OnMessage(message, wParam, lParam, result);
  }
}

// ---- PicBox ----------------------------------------------------------------

PicBox::PicBox(Window& window, const UnitTemplate& t, std::optional<core::Image> picture)
    : Unit(window, t), picture_(std::move(picture)) {}

bool PicBox::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       std::intptr_t& result) {
  if (message == WM_ERASEBKGND) {
    result = 1;
    return true;
  }
  if (message != WM_PAINT) return Unit::OnMessage(message, wParam, lParam, result);

  PaintDC screen(hwnd_);
  RECT client;
  GetClientRect(hwnd_, &client);
  const int w = client.right, h = client.bottom;
  // Drawn off-screen first so that a new caption on top never flickers.
  MemoryDC dc(CreateCompatibleDC(screen.get()));
  // At least one pixel each way, so that a box without width or height still gets a bitmap to draw
  // on.
  GdiBitmap canvas(CreateCompatibleBitmap(screen.get(), std::max(w, 1), std::max(h, 1)));
  if (!dc || !canvas) return true;
  // Declared after the DC and the bitmap, so it goes first: a bitmap must not be deleted while a
  // DC still holds it.
  SelectRestorer selected(dc.get(), canvas.get());
  FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
  if (picture_) {
    const BITMAPINFO bmi = TopDownBitmapInfo(picture_->width, picture_->height);
    SetStretchBltMode(dc.get(), HALFTONE);
    // GDI asks for the brush origin to be set again after switching to HALFTONE, or brushes may
    // come out misaligned.
    SetBrushOrgEx(dc.get(), 0, 0, nullptr);
    StretchDIBits(dc.get(), 0, 0, w, h, 0, 0, picture_->width, picture_->height,
                  picture_->pixels.data(), &bmi, DIB_RGB_COLORS, SRCCOPY);
  }
  // Windowless children are drawn here, over the picture, which is why Unit::ApplyRect and
  // Unit::SetVisible invalidate the parent for them.
  window_.PaintWindowlessChildren(*this, dc.get());
  BitBlt(screen.get(), 0, 0, w, h, dc.get(), 0, 0, SRCCOPY);
  result = 0;
  return true;
}

// ---- PicBtn ----------------------------------------------------------------

namespace {

std::wstring TipInTheUsersLanguage(const PicBtnSettings& s) {
  return std::wstring(InTheUsersLanguage(s.tipChinese, s.tipEnglish));
}

}  // namespace

PicBtn::PicBtn(Window& window, const UnitTemplate& t,
               std::array<std::optional<core::Image>, 3> pictures)
    : Unit(window, t),
      pictures_(std::move(pictures)),
      tip_(TipInTheUsersLanguage(std::get<PicBtnSettings>(t.settings))) {}

// Called on each mouse move, but the tip window is made only once and only if there is text. If
// making it fails, the next move tries again.
void PicBtn::MakeTip(const void* firstMove) {
  if (tipWindow_ || tip_.empty()) return;
  static const bool classesReady = [] {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_BAR_CLASSES};
    return InitCommonControlsEx(&controls) != FALSE;
  }();
  if (!classesReady) return;
  // Owned by the program's window, so that it goes with it; above it, since
  // that window may be always on top.
  tipWindow_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                               WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                               CW_USEDEFAULT, CW_USEDEFAULT, window_.native().value, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  if (!tipWindow_) return;
  TTTOOLINFOW tool{};
  tool.cbSize = sizeof(tool);
  // The tool is the button's whole window, named by its handle in uId. With TTF_SUBCLASS the tip
  // watches that window's mouse messages itself, so only the first move has to be relayed.
  tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
  tool.hwnd = hwnd_;
  tool.uId = reinterpret_cast<UINT_PTR>(hwnd_);
  tool.lpszText = tip_.data();
  SendMessageW(tipWindow_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  // The move that made it is one the tip must see too.
  SendMessageW(tipWindow_, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(firstMove));
}

// A latched button looks pressed wherever the pointer is. Otherwise a button held down looks
// normal while the pointer is dragged off it and pressed again when it returns. The pointer's
// place is stored even if the look stays, because SetLatched works the look out from it.
void PicBtn::SetLook(bool pointerInside) {
  pointerInside_ = pointerInside;
  const Look look = latched_ ? kPressed : !pointerInside ? kNormal : pressed_ ? kPressed : kHover;
  if (look == look_) return;
  look_ = look;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void PicBtn::SetLatched(bool latched) {
  latched_ = latched;
  SetLook(pointerInside_);
}

bool PicBtn::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       std::intptr_t& result) {
  switch (message) {
    case WM_ERASEBKGND:
      result = 1;
      return true;
    case WM_PAINT: {
      PaintDC dc(hwnd_);
      RECT client;
      GetClientRect(hwnd_, &client);
      FillRect(dc.get(), &client, GetSysColorBrush(COLOR_BTNFACE));
      // A look without a picture of its own falls back to the normal one; without that too, only
      // the face colour shows.
      const auto& picture = pictures_[look_] ? pictures_[look_] : pictures_[kNormal];
      if (picture) PaintImage(dc.get(), *picture, picture->bounds());  // unscaled, top-left
      result = 0;
      return true;
    }
    case WM_MOUSEMOVE: {
      MSG move{};
      move.hwnd = hwnd_;
      move.message = message;
      move.wParam = wParam;
      move.lParam = lParam;
      move.time = static_cast<DWORD>(GetMessageTime());
      MakeTip(&move);
      // TrackMouseEvent reports one leave and then ends, so WM_MOUSELEAVE clears the flag and the
      // next move asks again.
      if (!trackingLeave_) {
        TRACKMOUSEEVENT track{};
        track.cbSize = sizeof(track);
        track.dwFlags = TME_LEAVE;
        track.hwndTrack = hwnd_;
        trackingLeave_ = TrackMouseEvent(&track) != FALSE;
      }
      SetLook(PointerInside(hwnd_, lParam));
      result = 0;
      return true;
    }
    case WM_MOUSELEAVE:
      trackingLeave_ = false;
      // During a press the moves still arrive through the capture, and they decide the look.
      if (!pressed_) SetLook(false);
      result = 0;
      return true;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The mouse stays with the button until the release.
      pressed_ = true;
      SetCapture(hwnd_);
      SetLook(true);
      result = 0;
      return true;
    // As on a board, the flag falls before ReleaseCapture, so that WM_CAPTURECHANGED does not take
    // this for a lost press. A release outside the button raises no Clicked. The event comes last,
    // when the button's own state is settled.
    case WM_LBUTTONUP: {
      if (!pressed_) return true;
      pressed_ = false;
      const bool inside = PointerInside(hwnd_, lParam);
      ReleaseCapture();
      SetLook(inside);
      if (inside) RaiseEvent<Event::Clicked>(*this);
      result = 0;
      return true;
    }
    // Something else took the mouse during a press: the press is dropped without a Clicked.
    case WM_CAPTURECHANGED:
      if (pressed_) {
        pressed_ = false;
        SetLook(false);
      }
      result = 0;
      return true;
    default:
      return Unit::OnMessage(message, wParam, lParam, result);
  }
}

// ---- Label -----------------------------------------------------------------

Label::Label(Window& window, const UnitTemplate& t) : Unit(window, t) {}

bool Label::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                      std::intptr_t& result) {
  if (message != kFeedbackMessage) return Unit::OnMessage(message, wParam, lParam, result);
  // Both values are cut to int, so in a 64-bit program only their low 32 bits arrive.
  RaiseEvent<Event::Feedback>(*this, static_cast<int>(wParam), static_cast<int>(lParam));
  result = 0;
  return true;
}

// ---- Timer -----------------------------------------------------------------

Timer::Timer(Window& window, const UnitTemplate& t)
    : Unit(window, t), intervalMs_(std::get<TimerSettings>(t.settings).intervalMs) {}

// The object's address serves as the timer's id, which keeps timers on the same window apart.
// SetTimer replaces a timer with the same window and id, so calling Start again begins the
// interval anew. With no callback given, the ticks go to the window as WM_TIMER.
void Timer::Start() {
  timerId_ = reinterpret_cast<std::uintptr_t>(this);
  SetTimer(window_.native().value, timerId_, static_cast<UINT>(intervalMs_), nullptr);
}

// Does nothing for a timer that was not started or is already stopped; without a window only the
// id is reset.
void Timer::Stop() {
  if (timerId_ && window_.native()) KillTimer(window_.native().value, timerId_);
  timerId_ = 0;
}

}  // namespace rt
