// The pin's handlers: a drag moves it, the wheel zooms it around the pointer,
// Ctrl with the wheel fades it, Ctrl+C and Ctrl+S copy and save its picture,
// the right button opens its menu, Esc and a double-click close it.
#include "pin/pin.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/pin_view.h"
#include "output/clipboard.h"
#include "output/outcome.h"
#include "output/save_selection.h"

namespace {

constexpr int kFrameWidth = 1;
constexpr int kNoticeGap = 4;
constexpr int kKeyC = 0x43, kKeyS = 0x53;
enum MenuItem { kCopy, kSaveAs, kClose };  // in the order of the menu's items

// What a pin shows: the picture's own size, its zoom and opacity, and where
// a drag holds it (in its client pixels).
struct Pin {
  core::Size picture;
  int zoom = 100;  // percent: the screen's own pixels
  int opacity = core::kPinOpacityMost;
  std::optional<core::PointRecord> heldAt;
};

// Every pin window loaded, and the notices each has shown that are still there.
std::map<const rt::Window*, Pin> pins;
std::multimap<const rt::Window*, rt::Window*> noticesOf;

// What the next pin window built takes, and the next notice.
std::optional<core::Image> pendingPicture;
core::PointRecord pendingAt;
std::wstring pendingText;
const rt::Window* pendingNoticePin = nullptr;

// Notice opacity, 255 down by 2 a tick; the notice closes below 100.
std::map<const rt::Window*, int> noticeOpacity;
constexpr int kFullOpacity = 255, kFadeStep = 2, kDoneBelowOpacity = 100;

rt::DrawPanel& Board(const rt::Window& w) { return w.Get<rt::DrawPanel>(L"画板_钉"); }

// The picture's place on the screen, the frame round it.
core::Rect PictureOnScreen(const rt::Window& w) {
  return {w.left() + kFrameWidth, w.top() + kFrameWidth, w.width() - 2 * kFrameWidth,
          w.height() - 2 * kFrameWidth};
}

void ShowPictureAt(rt::Window& w, core::Rect picture) {
  const core::Rect outer{picture.left - kFrameWidth, picture.top - kFrameWidth,
                         picture.width + 2 * kFrameWidth, picture.height + 2 * kFrameWidth};
  rt::DrawPanel& board = Board(w);
  w.SetRect(outer);
  board.SetWidth(outer.width);
  board.SetHeight(outer.height);
}

void Zoom(rt::Window& w, Pin& pin, int notches) {
  const int zoom = core::StepPinZoom(pin.zoom, notches);
  if (zoom == pin.zoom) return;
  pin.zoom = zoom;
  const core::Rect shown = PictureOnScreen(w);
  core::PointRecord pointer{shown.left + shown.width / 2, shown.top + shown.height / 2};
  if (const std::optional<core::PointRecord> p = w.PointerInClient()) {
    const core::PointRecord origin = w.ClientOrigin();
    pointer = {origin.x + p->x, origin.y + p->y};
  }
  ShowPictureAt(w, core::ZoomAround(shown, pointer, core::ZoomedSize(pin.picture, zoom)));
}

void Fade(rt::Window& w, Pin& pin, int notches) {
  pin.opacity = core::StepPinOpacity(pin.opacity, notches);
  rt::SetWindowTransparency(w.native(), core::OpacityOfPercent(pin.opacity));
}

// A failure is told beside the pin, which stays; the program's end will say it too.
void Failed(rt::Window& w, const Outcome& outcome) {
  const OutcomeReport& report = ReportOf(outcome.kind);
  rt::SetExitCode(report.exitCode);
  pendingText = std::wstring(report.noticeLead) + outcome.detail;
  pendingNoticePin = &w;
  if (rt::Window* notice = rt::Load(kPinNoticeWindow)) noticesOf.emplace(&w, notice);
}

void Copy(rt::Window& w) {
  const Outcome outcome = CopyPictureToClipboard(Board(w), w.native());
  if (outcome.kind != OutcomeKind::Copied) Failed(w, outcome);
}

void SaveAs(rt::Window& w) {
  auto& dialog = w.Get<rt::CommonDlg>(L"通用对话框");
  dialog.SetInitialFolder(rt::SpecialFolder(rt::kDesktopFolder));
  if (!dialog.Open()) return;  // cancelled: nothing changed
  const Outcome outcome = SavePictureToFile(Board(w), dialog.FileName(), SaveTarget::ChosenName);
  if (outcome.kind != OutcomeKind::Stored) Failed(w, outcome);
}

Pin* PinOf(const rt::EventSource& source) {
  const auto it = pins.find(&source.window);
  return it == pins.end() ? nullptr : &it->second;
}

}  // namespace

bool ShowPin(core::Image picture, core::PointRecord at) {
  pendingAt = at;
  pendingPicture = std::move(picture);
  const bool shown = rt::Load(kPinWindow) != nullptr;
  pendingPicture.reset();
  return shown;
}

void PinCreated(const rt::EventSource& source) {
  rt::Window& w = source.window;
  core::Image picture = pendingPicture ? std::move(*pendingPicture) : core::Image(1, 1, 0);
  Pin pin;
  pin.picture = {std::max(picture.width, 1), std::max(picture.height, 1)};
  Board(w).TakePicture(std::move(picture));
  ShowPictureAt(w, {pendingAt.x, pendingAt.y, pin.picture.width, pin.picture.height});
  pins[&w] = pin;
}

void PinDestroying(const rt::EventSource& source) {
  pins.erase(&source.window);
  // Its notices go with it: the program ends when the pin closes.
  const auto [first, last] = noticesOf.equal_range(&source.window);
  for (auto it = first; it != last; ++it) it->second->Close();
}

void PinPressed(const rt::EventSource& source, int x, int y, int) {
  if (Pin* pin = PinOf(source)) pin->heldAt = core::PointRecord{x, y};
}

void PinMoved(const rt::EventSource& source, int x, int y, int) {
  Pin* pin = PinOf(source);
  if (!pin || !pin->heldAt) return;
  rt::Window& w = source.window;
  const int dx = x - pin->heldAt->x, dy = y - pin->heldAt->y;
  if (dx == 0 && dy == 0) return;
  w.SetRect({w.left() + dx, w.top() + dy, w.width(), w.height()});
}

void PinReleased(const rt::EventSource& source, int, int, int) {
  if (Pin* pin = PinOf(source)) pin->heldAt.reset();
}

void PinMouseLost(const rt::EventSource& source) {
  if (Pin* pin = PinOf(source)) pin->heldAt.reset();
}

void PinDoubleClicked(const rt::EventSource& source, int, int, int) { source.window.Close(); }

void PinRightPressed(const rt::EventSource& source, int, int, int) {
  rt::Window& w = source.window;
  const std::optional<int> chosen = w.Get<rt::Menu>(L"菜单_钉").Open();
  if (!chosen) return;
  switch (*chosen) {
    case kCopy:
      Copy(w);
      break;
    case kSaveAs:
      SaveAs(w);
      break;
    case kClose:
      w.Close();
      break;
    default:
      break;
  }
}

void PinWheelTurned(const rt::EventSource& source, int notches, int modifiers) {
  Pin* pin = PinOf(source);
  if (!pin) return;
  if (modifiers & rt::kCtrl) {
    Fade(source.window, *pin, notches);
  } else {
    Zoom(source.window, *pin, notches);
  }
}

void PinKeyPressed(const rt::EventSource& source, int key, int modifiers) {
  if (modifiers != rt::kCtrl) return;
  if (key == kKeyC) Copy(source.window);
  if (key == kKeyS) SaveAs(source.window);
}

// ---- the notice beside a pin ---------------------------------------------------

void PinNoticeCreated(const rt::EventSource& source) {
  rt::Window& w = source.window;
  w.Get<rt::TransLabel>(L"透明标签1").SetCaption(pendingText);
  if (const rt::Window* pin = pendingNoticePin) {
    const core::Rect pinRect{pin->left(), pin->top(), pin->width(), pin->height()};
    const core::PointRecord at = core::PlaceNoticeByPin(
        pinRect, {w.width(), w.height()}, {rt::ScreenWidth(), rt::ScreenHeight()}, kNoticeGap);
    w.SetLeft(at.x);
    w.SetTop(at.y);
  }
  noticeOpacity[&w] = kFullOpacity;
}

void PinNoticeTicked(const rt::EventSource& source) {
  rt::Window& w = source.window;
  int& opacity = noticeOpacity[&w];
  rt::SetWindowTransparency(w.native(), opacity);
  opacity -= kFadeStep;
  if (opacity >= kDoneBelowOpacity) return;
  w.StopTimers();
  w.Close();
}

void PinNoticeDestroying(const rt::EventSource& source) {
  noticeOpacity.erase(&source.window);
  for (auto it = noticesOf.begin(); it != noticesOf.end();) {
    it = it->second == &source.window ? noticesOf.erase(it) : std::next(it);
  }
}
