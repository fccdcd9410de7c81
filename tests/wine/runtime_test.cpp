// The runtime under Wine, in process: windows built from templates, the
// capture window, picture buttons, the keyboard filter, focus, hotkeys,
// drawing boards and the report of a failure.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assets/artwork.h"
#include "capture/capture_window.h"
#include "core/picture_bytes.h"
#include "notice/notice_window.h"
#include "runtime/runtime.h"
#include "globals/globals.h"
#include "tests/wine/win_test_support.h"

namespace {

using rt::Event;
using rt::Pointer;
using wt::BuiltWindow;
using wt::Pump;

// GetWindowRect answers in screen coordinates, so both corners are mapped into the parent's client
// area. The result then compares directly with a template's rectangle wherever the parent stands
// on the screen: the bar reads {30, 120, 88, 26}, just as its row has it.
core::Rect RectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  // A RECT is laid out as two POINTs, top-left then bottom-right. The count of 2 converts both;
  // with 1, only the left and top would move and the width and height computed below would be
  // wrong.
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

core::Rect ScreenRect(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// Reads the window's own style bit. IsWindowVisible would not do here: it also answers false when
// a parent is hidden, and a built window stays hidden until it is shown.
bool HasVisibleStyle(HWND hwnd) { return (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0; }

// The child windows of `parent`, topmost first.
std::vector<HWND> ChildrenTopFirst(HWND parent) {
  std::vector<HWND> children;
  // GW_CHILD gives the child at the top of the stacking order and GW_HWNDNEXT the one directly
  // below it, which is what puts the result in top-first order. Only direct children are visited,
  // not the buttons inside a box.
  for (HWND h = GetWindow(parent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    children.push_back(h);
  }
  return children;
}

// Keeps the order in which the names are given, so that the result can be compared as a whole with
// what ChildrenTopFirst returns.
std::vector<HWND> UnitWindows(const BuiltWindow& w, std::initializer_list<const wchar_t*> names) {
  std::vector<HWND> hwnds;
  for (const wchar_t* name : names) hwnds.push_back(w.unit(name));
  return hwnds;
}

// Reads a picture from the resources of the running program. A missing resource and bytes that do
// not decode both give an empty image, so a caller has to check for empty before comparing with
// it. The locked bytes belong to the module and are not freed.
core::Image Artwork(int id) {
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_RCDATA);
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* data = static_cast<const std::uint8_t*>(loaded ? LockResource(loaded) : nullptr);
  if (!data) return {};
  return core::ReadPictureBytes({data, SizeofResource(module, found)}).value_or(core::Image{});
}

// ---- windows built for the tests -----------------------------------------

void LayoutCreated();
// The handlers are declared ahead of the tables because a binding row stores the handler itself.
// Their bodies come after the templates, since some of them look a window up by its template.
void ButtonClicked();
void KeysCreated();
void KeysDestroying();
void BoardKeyPressed(int key, int modifiers);
void TargetFeedback(int first, int second);

// Windowed and windowless units, buttons inside a box, and rows whose order
// differs from the order of their rectangles, so that stacking shows.
const rt::UnitTemplate kLayoutUnits[] = {
    {L"label", L"", {5, 5, 40, 12}, false, false, Pointer::Arrow, rt::LabelSettings{L""}},
    {L"second button", L"bar", {22, 3, 20, 20}, false, false, Pointer::Arrow,
     rt::PicBtnSettings{ARTWORK_OK_NORMAL, ARTWORK_OK_HOT, ARTWORK_OK_HOT, L"", L""}},
    {L"first button", L"bar", {2, 3, 20, 20}, true, false, Pointer::Arrow,
     rt::PicBtnSettings{ARTWORK_BACK_NORMAL, ARTWORK_BACK_HOT, ARTWORK_BACK_HOT, L"", L""}},
    {L"bar", L"", {30, 120, 88, 26}, true, false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_ACTION_BAR}},
    {L"dialog", L"", {0, 0, 26, 26}, false, false, Pointer::Arrow, rt::CommonDlgSettings{}},
    {L"caption", L"bar", {0, 0, 88, 26}, true, false, Pointer::Arrow, rt::TransLabelSettings{L"text", 0, L"", 12, 0}},
    {L"small board", L"", {200, 10, 50, 40}, false, true, Pointer::Arrow, rt::DrawPanelSettings{}},
    {L"big board", L"", {0, 0, 300, 200}, true, true, Pointer::CrossHair, rt::DrawPanelSettings{}},
};
// An empty unit name binds the handler to the window itself rather than to one of its units.
const rt::Binding kLayoutBindings[] = {{L"", Event::Created, LayoutCreated}};
// The 7 and 9 of the rectangle do not show in the built window: the placement test expects it
// centred on the screen, so only the 300 x 200 counts.
const rt::WindowTemplate kLayoutWindow{
    .name = L"layout", .rect = {7, 9, 300, 200}, .settings = {}, .units = kLayoutUnits,
    .bindings = kLayoutBindings};

// Three looks from three different pictures, so each can be told apart.
const rt::UnitTemplate kButtonUnits[] = {
    {L"button", L"bar", {2, 3, 20, 20}, true, false, Pointer::Arrow,
     rt::PicBtnSettings{ARTWORK_OK_NORMAL, ARTWORK_OK_HOT, ARTWORK_BACK_HOT, L"确定 提示", L"OK tip"}},
    {L"bar", L"", {0, 0, 88, 26}, true, false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_ACTION_BAR}},
};
const rt::Binding kButtonBindings[] = {{L"button", Event::Clicked, ButtonClicked}};
const rt::WindowTemplate kButtonWindow{
    .name = L"button", .rect = {0, 0, 120, 40}, .settings = {}, .units = kButtonUnits,
    .bindings = kButtonBindings};

const rt::UnitTemplate kKeyUnits[] = {
    {L"board", L"", {0, 0, 100, 100}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
};
// Both key windows share these rows, so a key that reaches the board and the closing of the window
// end up in the same log whichever of the two is loaded.
const rt::Binding kKeyBindings[] = {
    {L"", Event::Created, KeysCreated},
    {L"", Event::Destroying, KeysDestroying},
    {L"board", Event::KeyPressed, BoardKeyPressed},
};
// Differs from kEscKeptWindow only in its name and in escCloses, so a difference between their
// logs comes from that setting.
const rt::WindowTemplate kEscClosesWindow{
    .name = L"Esc closes", .rect = {0, 0, 100, 100}, .settings = {.title = L"", .escCloses = true},
    .units = kKeyUnits, .bindings = kKeyBindings};
const rt::WindowTemplate kEscKeptWindow{
    .name = L"Esc kept", .rect = {0, 0, 100, 100}, .settings = {.title = L"", .escCloses = false},
    .units = kKeyUnits, .bindings = kKeyBindings};

// The order of the rows matters here. "plain" is visible but takes no focus, "hidden" takes it but
// is not visible, and "first" and "second" can both hold it, so a search in table order has to
// pass over two boards before it settles on "first".
const rt::UnitTemplate kFocusUnits[] = {
    {L"plain", L"", {0, 0, 50, 50}, true, false, Pointer::Arrow, rt::DrawPanelSettings{}},
    {L"hidden", L"", {50, 0, 50, 50}, false, true, Pointer::Arrow, rt::DrawPanelSettings{}},
    {L"first", L"", {100, 0, 50, 50}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
    {L"second", L"", {150, 0, 50, 50}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::WindowTemplate kFocusWindow{
    .name = L"focus", .rect = {0, 0, 200, 50}, .settings = {}, .units = kFocusUnits, .bindings = {}};

// The label is never shown. It only serves as the address for Feedback events, which arrive with
// the hotkey's identifier as their first value.
const rt::UnitTemplate kHotkeyUnits[] = {
    {L"target", L"", {0, 0, 10, 10}, false, false, Pointer::Arrow, rt::LabelSettings{L""}},
};
const rt::Binding kHotkeyBindings[] = {{L"target", Event::Feedback, TargetFeedback}};
const rt::WindowTemplate kHotkeyWindow{
    .name = L"hotkeys", .rect = {0, 0, 100, 40}, .settings = {}, .units = kHotkeyUnits,
    .bindings = kHotkeyBindings};

// A drawn rectangle gets a border in kRed and a filling in kBlue. The two boards have different
// background colours, so a pixel of the target that a copy did not touch cannot be mistaken for
// one that came from the source.
constexpr core::Pixel kRed = core::Rgb(220, 0, 0);
constexpr core::Pixel kBlue = core::Rgb(0, 0, 200);
constexpr core::Pixel kSourceBack = core::Rgb(10, 20, 30);
constexpr core::Pixel kTargetBack = core::Rgb(200, 190, 180);
// The 40 x 30 source fits inside the 60 x 50 target with room to spare, so a copy leaves part of
// the target's own background to check as well.
const rt::UnitTemplate kBoardUnits[] = {
    {L"source", L"", {0, 0, 40, 30}, true, false, Pointer::Arrow,
     rt::DrawPanelSettings{{kRed, 1}, {false, kBlue}, kSourceBack}},
    {L"target", L"", {50, 0, 60, 50}, true, false, Pointer::Arrow,
     rt::DrawPanelSettings{{kRed, 1}, {false, kBlue}, kTargetBack}},
};
const rt::WindowTemplate kBoardWindow{
    .name = L"boards", .rect = {0, 0, 120, 60}, .settings = {}, .units = kBoardUnits, .bindings = {}};

// ---- what the handlers saw -------------------------------------------------

struct LayoutSeen {
  // The starting values are the opposite of what the test expects (one call, loaded, not visible).
  // A handler that never ran therefore cannot pass for one that ran correctly.
  int created = 0;
  bool loaded = false;
  bool visible = true;
} layoutSeen;

// The handler gets no window as an argument, so it asks the runtime by template. That works only
// if the window already counts as loaded when Created is raised, which is one of the things being
// recorded. With no window, visible becomes false but loaded does too, and the test still fails.
void LayoutCreated() {
  const rt::Window* w = rt::Loaded(kLayoutWindow);
  ++layoutSeen.created;
  layoutSeen.loaded = w != nullptr;
  layoutSeen.visible = w && IsWindowVisible(w->native().value);
}

// Counts across all windows of the process, so the fixture and each case of the click test set it
// back to zero first.
int clicks = 0;
void ButtonClicked() { ++clicks; }

// The keys the created handler posts to the board, and what arrived.
std::vector<WPARAM> keysToPost;
// Keys and the closing go into one log, so their order shows: a key that arrived after the window
// began to close would stand behind "closing".
std::vector<std::string> keyLog;

// The handlers serve both key windows, and the cases load one at a time, so the one that is loaded
// is the one meant. The result is null when neither is; KeysCreated uses it unchecked because it
// runs only while one of them is being created.
rt::Window* KeysWindow() {
  rt::Window* w = rt::Loaded(kEscClosesWindow);
  return w ? w : rt::Loaded(kEscKeptWindow);
}

// The keys are posted, not sent. They wait in the thread's queue until the window's loop fetches
// them, and so pass through the keyboard filter like typed keys; a sent message would go straight
// to the board's window procedure and skip the loop.
void KeysCreated() {
  rt::Window* w = KeysWindow();
  const HWND board = w->Find(L"board")->native().value;
  // The 1 in the last argument is the repeat count of a single key press.
  for (WPARAM key : keysToPost) PostMessageW(board, WM_KEYDOWN, key, 1);
  // Whatever the keys did, the window's loop ends after them.
  PostMessageW(w->native().value, WM_CLOSE, 0, 0);
}
void KeysDestroying() { keyLog.push_back("closing"); }
// Writes the virtual key code and then the modifier flags. Shift+Esc gives "key 27 2" and Ctrl+Esc
// "key 27 1"; with no modifier held the last number is 0.
void BoardKeyPressed(int key, int modifiers) {
  keyLog.push_back("key " + std::to_string(key) + " " + std::to_string(modifiers));
}

std::vector<std::pair<int, int>> feedback;
void TargetFeedback(int first, int second) { feedback.emplace_back(first, second); }

// ---- building a window from its template -----------------------------------

class BuildingTest : public ::testing::Test {
 protected:
  // The record outlives a single test, and each window built adds to created. Without the reset,
  // the test that expects exactly one call would also count the windows of the tests before it.
  void SetUp() override { layoutSeen = {}; }
};

TEST_F(BuildingTest, EveryWindowedUnitSitsInItsParentAtItsRectangleWithItsVisibility) {
  BuiltWindow w(kLayoutWindow);
  ASSERT_TRUE(w);
  for (const rt::UnitTemplate& t : kLayoutUnits) {
    // Narrows the name character by character, which is enough because the names in this table are
    // plain ASCII.
    SCOPED_TRACE(std::string(t.name.begin(), t.name.end()));
    const rt::Unit* unit = w->Find(t.name);
    ASSERT_NE(unit, nullptr);
    const rt::Kind kind = rt::KindOf(t.settings);
    // These two kinds have no window of their own, so the runtime still finds the unit but its
    // native handle is empty. There is no parent, rectangle or style to check for them.
    if (kind == rt::Kind::CommonDlg || kind == rt::Kind::TransLabel) {
      EXPECT_FALSE(unit->native());
      continue;
    }
    const HWND hwnd = unit->native().value;
    ASSERT_TRUE(IsWindow(hwnd));
    // An empty parent name means the window itself. The temporary string made for the other case
    // lives until the end of the full statement, so the pointer stays valid for the call to unit.
    const HWND parent = t.parent.empty() ? w.hwnd() : w.unit(std::wstring(t.parent).c_str());
    EXPECT_EQ(GetParent(hwnd), parent);
    EXPECT_EQ(RectInParent(hwnd), t.rect);
    EXPECT_EQ(HasVisibleStyle(hwnd), t.visible);
  }
}

TEST_F(BuildingTest, EarlierRowsLieAboveLaterOnesAmongSiblings) {
  BuiltWindow w(kLayoutWindow);
  ASSERT_TRUE(w);
  // This is the table order with the windowless rows left out. The big board covers the whole
  // client area, so if the order were reversed it would lie over the label, the bar and the small
  // board.
  EXPECT_EQ(ChildrenTopFirst(w.hwnd()),
            UnitWindows(w, {L"label", L"bar", L"small board", L"big board"}));
  EXPECT_EQ(ChildrenTopFirst(w.unit(L"bar")), UnitWindows(w, {L"second button", L"first button"}));
}

TEST_F(BuildingTest, TheWindowIsABorderlessUntitledTaskbarWindowCentredAtItsDesignSize) {
  BuiltWindow w(kLayoutWindow);
  ASSERT_TRUE(w);
  const LONG_PTR style = GetWindowLongPtrW(w.hwnd(), GWL_STYLE);
  EXPECT_TRUE(style & WS_POPUP);
  // WS_CAPTION is made of two bits, the border and the dialog frame, so this is false only if
  // neither of them is set.
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(GetWindowLongPtrW(w.hwnd(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(GetWindowTextLengthW(w.hwnd()), 0);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The expected place is worked out from the primary screen. On a screen of 1024 x 768 the 300 x
  // 200 window would stand at (362, 284).
  EXPECT_EQ(ScreenRect(w.hwnd()), (core::Rect{(sw - 300) / 2, (sh - 200) / 2, 300, 200}));
}

TEST_F(BuildingTest, TheCreatedHandlerRunsOnceWhileTheLoadedWindowIsStillHidden) {
  BuiltWindow w(kLayoutWindow);
  ASSERT_TRUE(w);
  EXPECT_EQ(layoutSeen.created, 1);
  EXPECT_TRUE(layoutSeen.loaded);
  EXPECT_FALSE(layoutSeen.visible);
  // Building leaves the window hidden even after the Created handler has returned. Showing it is a
  // separate step, which the tests that read pixels take through Show.
  EXPECT_FALSE(IsWindowVisible(w.hwnd()));
}

TEST_F(BuildingTest, ADestroyedWindowIsNoLongerLoaded) {
  BuiltWindow w(kLayoutWindow);
  ASSERT_TRUE(w);
  // Compares addresses: what the runtime reports as loaded must be the very window object that was
  // built, not merely one made from the same template.
  EXPECT_EQ(rt::Loaded(kLayoutWindow), &*w);
  DestroyWindow(w.hwnd());
  Pump();
  EXPECT_EQ(rt::Loaded(kLayoutWindow), nullptr);
}

// ---- the capture window ------------------------------------------------------

class CaptureWindowTest : public ::testing::Test {
 protected:
  // The globals are set up once, before the first capture window is built, and cleaned up after
  // the last one is gone, because each test's window_ is destroyed together with its fixture.
  static void SetUpTestSuite() { globals::SetUp(); }
  static void TearDownTestSuite() { globals::CleanUp(); }

  // The order matters. Ctrl+C is probed and the screen read before the capture window exists,
  // because building it takes the hotkey and freezes the screen's picture. That is why the window
  // sits in an optional and is built last, instead of being a plain member that would be
  // constructed before SetUp runs.
  void SetUp() override {
    // Registering fails if someone already holds the combination, so success means it was free.
    // The probe is undone at once; left in place, it would keep the capture window from getting
    // Ctrl+C.
    ctrlCWasFree_ = RegisterHotKey(nullptr, 1, MOD_CONTROL, 'C') != FALSE;
    if (ctrlCWasFree_) UnregisterHotKey(nullptr, 1);
    screenBefore_ = wt::ReadScreen();
    window_.emplace(kCaptureWindow);
  }

  HWND unit(const wchar_t* name) const { return window_->unit(name); }

  bool ctrlCWasFree_ = false;
  core::Image screenBefore_;
  std::optional<BuiltWindow> window_;
};

TEST_F(CaptureWindowTest, CoversTheWholeScreenWithTheFrozenPicture) {
  ASSERT_TRUE(*window_);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const core::Rect screen{0, 0, sw, sh};
  EXPECT_EQ(ScreenRect(window_->hwnd()), screen);
  EXPECT_FALSE(IsWindowVisible(window_->hwnd()));  // showing it is left to the caller
  EXPECT_EQ(RectInParent(unit(L"画板")), screen);
  EXPECT_EQ(RectInParent(unit(L"画板1")), screen);
  EXPECT_TRUE(HasVisibleStyle(unit(L"画板")));
  EXPECT_FALSE(HasVisibleStyle(unit(L"画板1")));
  EXPECT_FALSE(HasVisibleStyle(unit(L"图片框")));
  // The board's kept image has to match, pixel for pixel, the screen as it was read before the
  // window was built. FirstDifference gives the text "same" for equal images, and any other text
  // appears in the failure message.
  EXPECT_EQ(wt::FirstDifference(画板().kept().image(), screenBefore_), "same");
}

TEST_F(CaptureWindowTest, ReadsTheMonitorsWithTheCaptureOverThePrimaryOneAndTheToolBarInOneRow) {
  ASSERT_TRUE(*window_);
  const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  const core::Screens& screens = CapturedScreens();
  // An ASSERT and not an EXPECT, because front() on an empty list in the lines below would be
  // undefined.
  ASSERT_FALSE(screens.monitors.empty());
  EXPECT_EQ(screens.monitors.front().area, (core::Rect{0, 0, sw, sh})) << "the primary first";
  EXPECT_EQ(screens.client, (core::Rect{0, 0, sw, sh}));
  // The intersection equals the monitor's own area only if that area lies entirely within the
  // virtual screen.
  EXPECT_EQ(core::Intersect(screens.monitors.front().area, screens.virtualScreen),
            screens.monitors.front().area);
  EXPECT_EQ(screens.monitors.front().dpi, 96) << "the bed's displays are not scaled";
  // The bed's screen has room for the one row beside the action bar.
  EXPECT_EQ(RectInParent(unit(L"图片框_工具")).width, 376);
  EXPECT_EQ(RectInParent(unit(L"图形按钮_粗")), (core::Rect{330, 3, 20, 20}));
}

TEST_F(CaptureWindowTest, EachPointReachesTheUnitThatLiesOnTopThere) {
  ASSERT_TRUE(*window_);
  rt::Window& w = **window_;
  // The unit (or the window, or the box itself) that a point of `parent`'s
  // client area reaches: hidden units are passed over, as the pointer does.
  const auto hit = [&](HWND parent, int x, int y) -> std::wstring {
    // Looks only at direct children. To probe the buttons, the checks below therefore pass the bar
    // as the parent and give points in the bar's own coordinates. The call returns the parent when
    // no visible child is hit, and null when the point is outside the parent.
    const HWND h = ChildWindowFromPointEx(parent, POINT{x, y}, CWP_SKIPINVISIBLE);
    if (h == parent) return L"(itself)";
    for (const wchar_t* name :
         {L"画板", L"画板1", L"画板_副", L"图片框", L"图片框_工具", L"文本框", L"标签1",
          L"图形按钮_返回", L"图形按钮_另存为", L"图形按钮_放弃", L"图形按钮_确定",
          L"图形按钮_矩形", L"图形按钮_序号", L"图形按钮_红", L"图形按钮_白", L"图形按钮_细",
          L"图形按钮_粗", L"图形按钮_钉"}) {
      // The test for a null h comes first so that a point outside the parent cannot match a name
      // whose unit has no window.
      if (h && h == unit(name)) return name;
    }
    return L"(another window)";
  };
  struct Case {
    int x, y;
    const wchar_t* unit;
  };
  const auto check = [&](const char* when, HWND parent, std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      EXPECT_EQ(hit(parent, c.x, c.y), c.unit) << when << ", at " << c.x << ", " << c.y;
    }
  };

  // The second picture and the bars are still hidden at this stage, so even points where they will
  // appear reach the first board.
  check("at the start", window_->hwnd(), {{700, 400, L"画板"}, {0, 0, L"画板"}, {410, 190, L"画板"}});

  // Visibility changes from here on and is not undone, so each later check builds on the state the
  // earlier ones left behind.
  w.Get<rt::DrawPanel>(L"画板1").SetVisible(true);
  check("with the selected picture shown", window_->hwnd(), {{700, 400, L"画板1"}, {3, 3, L"画板1"}});

  // The action bar and the tool bar shown at one place: the action bar lies on top.
  for (const wchar_t* bar : {L"图片框", L"图片框_工具"}) {
    w.Get<rt::PicBox>(bar).SetLeft(600);
    w.Get<rt::PicBox>(bar).SetTop(300);
    w.Get<rt::PicBox>(bar).SetVisible(true);
  }
  // The points straddle the edges. The action bar starts at 600 and is 88 wide, so 687 is its last
  // column and 688 belongs to the tool bar behind it. That one is 376 wide, so 975 is its last
  // column and 976 falls through to the picture. Row 325 is the last of both bars and 326 is
  // already below them.
  check("with both bars shown", window_->hwnd(),
        {{600, 300, L"图片框"}, {687, 325, L"图片框"}, {688, 310, L"图片框_工具"},
         {975, 325, L"图片框_工具"}, {976, 310, L"画板1"}, {650, 326, L"画板1"}});

  // Back, Save as, Discard and OK side by side, inside a margin of the bar's own.
  check("on the action bar", unit(L"图片框"),
        {{2, 3, L"图形按钮_返回"}, {21, 22, L"图形按钮_返回"}, {22, 12, L"图形按钮_另存为"},
         {41, 12, L"图形按钮_另存为"}, {42, 12, L"图形按钮_放弃"}, {62, 3, L"图形按钮_确定"},
         {81, 22, L"图形按钮_确定"}, {1, 12, L"(itself)"}, {82, 12, L"(itself)"},
         {87, 12, L"(itself)"}, {30, 2, L"(itself)"}, {30, 23, L"(itself)"}});
  // The tools, then the swatches, the widths and the pin, each group set off by a gap.
  check("on the tool bar", unit(L"图片框_工具"),
        {{2, 3, L"图形按钮_矩形"}, {161, 22, L"图形按钮_序号"}, {163, 12, L"(itself)"},
         {166, 12, L"图形按钮_红"}, {285, 12, L"图形按钮_白"}, {287, 12, L"(itself)"},
         {290, 12, L"图形按钮_细"}, {349, 12, L"图形按钮_粗"}, {350, 12, L"(itself)"},
         {353, 12, L"(itself)"}, {354, 3, L"图形按钮_钉"}, {373, 22, L"图形按钮_钉"},
         {374, 12, L"(itself)"}});

  // The text field, once opened, lies over the picture and over the bars,
  // so that what is typed next to them stays in sight.
  auto& field = w.Get<rt::TextField>(L"文本框");
  // At (680, 320) the field lies across the action bar's right edge at 688 and reaches below both
  // bars. One point is over the action bar (682, 322), one over the tool bar (695, 322) and one
  // over the picture (690, 335); the last two points lie left and right of it, where the bars show
  // again.
  field.SetLeft(680);
  field.SetTop(320);
  field.SetVisible(true);
  check("with the text field open", window_->hwnd(),
        {{682, 322, L"文本框"}, {695, 322, L"文本框"}, {690, 335, L"文本框"},
         {650, 322, L"图片框"}, {710, 322, L"图片框_工具"}});
}

TEST_F(CaptureWindowTest, ShowsTheCrossHairOverThePictureAndTheArrowOverTheActionBar) {
  ASSERT_TRUE(*window_);
  const HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  const struct {
    HWND under;
    HCURSOR expected;
  } kCases[] = {
      {unit(L"画板"), cross},
      {window_->hwnd(), cross},  // client area no unit covers
      {unit(L"画板1"), arrow},
      {unit(L"图片框"), arrow},
      {unit(L"图形按钮_确定"), arrow},
  };
  for (const auto& c : kCases) {
    // Clears the cursor before each case. Otherwise a window that set no cursor at all would pass
    // with the one left over from the case before.
    SetCursor(nullptr);
    // WM_SETCURSOR is what the system sends as the pointer moves: the window under the pointer,
    // the hit-test code and the mouse message that caused it. Sending it directly makes the result
    // independent of where the real pointer is.
    SendMessageW(c.under, WM_SETCURSOR, reinterpret_cast<WPARAM>(c.under),
                 MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    EXPECT_EQ(GetCursor(), c.expected) << "under the unit of window " << c.under;
  }
}

TEST_F(CaptureWindowTest, HoldsCtrlCWhileItExistsAndReleasesItWhenDestroyed) {
  ASSERT_TRUE(*window_);
  // Read before the window is destroyed, while it still describes the hotkey this window holds, or
  // 0 if it could not get one.
  const int id = globals::copyHotkeyId;
  if (ctrlCWasFree_) {
    // Only a lower bound, because identifiers are not reused within a process and windows built by
    // earlier tests may already have used up some numbers.
    EXPECT_GE(id, 33001);
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, MOD_CONTROL, 'C')) << "the window holds it";
  } else {
    EXPECT_EQ(id, 0) << "another program holds Ctrl+C";
  }
  DestroyWindow(window_->hwnd());
  Pump();
  EXPECT_TRUE(RegisterHotKey(nullptr, 1, MOD_CONTROL, 'C'));
  UnregisterHotKey(nullptr, 1);

  // The runtime let go of it too: the next window's hotkey is watched.
  feedback.clear();
  BuiltWindow next(kHotkeyWindow);
  ASSERT_TRUE(next);
  const int nextId = rt::RegisterFeedbackHotkey(next->native(), next->Find(L"target")->native(),
                                        rt::kCtrl | rt::kShift, VK_F8);
  ASSERT_NE(nextId, 0);
  // Posts the message the system would post for a real press, so no key has to be simulated. It
  // reaches the label only if the runtime watches the new window's hotkey.
  PostMessageW(next.hwnd(), WM_HOTKEY, static_cast<WPARAM>(nextId), 0);
  Pump();
  EXPECT_EQ(feedback, (std::vector<std::pair<int, int>>{{nextId, 0}}));
  rt::UnregisterFeedbackHotkey(next->native(), nextId);
}

// ---- picture buttons -----------------------------------------------------------

class PicBtnTest : public ::testing::Test {
 protected:
  // The window is a member with an initialiser and so already built here. A failed build is
  // reported before the button is looked up.
  void SetUp() override {
    clicks = 0;
    ASSERT_TRUE(window_);
    button_ = window_.unit(L"button");
  }
  // A test that stops between a press and its release would leave the mouse captured by the
  // button, and later tests would inherit that.
  void TearDown() override { ReleaseCapture(); }

  // Sends synchronously, so the button has dealt with the message when this returns. Only the
  // press carries MK_LBUTTON; a move sent during a press does not, so the button has to know by
  // other means that it is being held. A negative x such as -3 travels as the low word 0xFFFD and
  // has to be read back as signed.
  void Send(UINT message, int x, int y) {
    const WPARAM keys = message == WM_LBUTTONDOWN ? MK_LBUTTON : 0;
    SendMessageW(button_, message, keys, MAKELPARAM(x, y));
  }

  // What the button shows now, once pending paints are done.
  std::string ShownAgainst(const core::Image& picture) {
    // UpdateWindow delivers a pending paint directly to the button without fetching other
    // messages. The picture is therefore current when read, and no stray mouse message gets in
    // between.
    UpdateWindow(button_);
    return wt::FirstDifference(wt::ReadWindow(button_), picture);
  }

  BuiltWindow window_{kButtonWindow};
  HWND button_ = nullptr;
};

TEST_F(PicBtnTest, AReleaseOverTheButtonAfterAPressOnItIsOneClick) {
  const struct {
    const char* what;
    std::vector<std::pair<UINT, POINT>> messages;
    int clicks;
  } kCases[] = {
      {"press and release", {{WM_LBUTTONDOWN, {5, 5}}, {WM_LBUTTONUP, {6, 6}}}, 1},
      {"press, move off, release elsewhere",
       {{WM_LBUTTONDOWN, {5, 5}}, {WM_MOUSEMOVE, {40, 30}}, {WM_LBUTTONUP, {40, 30}}},
       0},
      {"press, move off and back, release",
       {{WM_LBUTTONDOWN, {5, 5}}, {WM_MOUSEMOVE, {-3, 5}}, {WM_MOUSEMOVE, {10, 10}}, {WM_LBUTTONUP, {10, 10}}},
       1},
      {"release without a press", {{WM_MOUSEMOVE, {5, 5}}, {WM_LBUTTONUP, {5, 5}}}, 0},
      {"release just outside the far edge", {{WM_LBUTTONDOWN, {5, 5}}, {WM_LBUTTONUP, {20, 19}}}, 0},
  };
  // The button is 20 x 20, so its columns and rows run from 0 to 19. A release at (20, 19) is one
  // column outside and must not count, while (10, 10) after an excursion to (-3, 5) is inside
  // again and does.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    clicks = 0;
    for (const auto& [message, at] : c.messages) Send(message, at.x, at.y);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_NE(GetCapture(), button_);  // the mouse is free again after the release
  }
}

TEST_F(PicBtnTest, ShowsItsNormalHoverAndPressedPictures) {
  const core::Image normal = Artwork(ARTWORK_OK_NORMAL);
  const core::Image hover = Artwork(ARTWORK_OK_HOT);
  const core::Image pressed = Artwork(ARTWORK_BACK_HOT);
  ASSERT_FALSE(normal.empty() || hover.empty() || pressed.empty());
  // The three pictures must differ pairwise. If two were alike, a button showing the wrong one of
  // them would still compare as "same".
  ASSERT_NE(wt::FirstDifference(normal, hover), "same");
  ASSERT_NE(wt::FirstDifference(hover, pressed), "same");
  ASSERT_NE(wt::FirstDifference(normal, pressed), "same");

  window_.Show();
  // Whatever the real pointer did while the window appeared, it is away now.
  // The moves below are sent straight to the button, with no message pumped
  // in between, so the system's own pointer cannot interfere.
  SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(ShownAgainst(normal), "same") << "with the pointer away";
  Send(WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(ShownAgainst(hover), "same") << "with the pointer over it";
  Send(WM_LBUTTONDOWN, 10, 10);
  EXPECT_EQ(ShownAgainst(pressed), "same") << "pressed";
  // (40, 30) is outside the 20 x 20 button. The press is still on, yet the button shows its normal
  // picture, the sign that letting go here would not click.
  Send(WM_MOUSEMOVE, 40, 30);
  EXPECT_EQ(ShownAgainst(normal), "same") << "pressed with the pointer moved off";
  Send(WM_MOUSEMOVE, 12, 12);
  EXPECT_EQ(ShownAgainst(pressed), "same") << "pressed with the pointer back";
  Send(WM_LBUTTONUP, 12, 12);
  EXPECT_EQ(ShownAgainst(hover), "same") << "released over it";
  SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(ShownAgainst(normal), "same") << "after the pointer left";
}

TEST_F(PicBtnTest, ALatchedButtonShowsItsPressedPictureWhateverThePointerDoes) {
  const core::Image normal = Artwork(ARTWORK_OK_NORMAL);
  const core::Image hover = Artwork(ARTWORK_OK_HOT);
  const core::Image pressed = Artwork(ARTWORK_BACK_HOT);
  ASSERT_FALSE(normal.empty() || hover.empty() || pressed.empty());
  auto& button = window_->Get<rt::PicBtn>(L"button");

  window_.Show();
  SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
  // The latch only overrides which picture is shown. The button goes on following the pointer and
  // the press underneath, which is why the click below still counts and why unlatching can return
  // to the right picture at once.
  button.SetLatched(true);
  EXPECT_EQ(ShownAgainst(pressed), "same") << "latched, the pointer away";
  Send(WM_MOUSEMOVE, 10, 10);
  EXPECT_EQ(ShownAgainst(pressed), "same") << "latched, the pointer over it";
  Send(WM_LBUTTONDOWN, 10, 10);
  Send(WM_MOUSEMOVE, 40, 30);
  EXPECT_EQ(ShownAgainst(pressed), "same") << "latched, pressed and moved off";
  Send(WM_MOUSEMOVE, 10, 10);
  Send(WM_LBUTTONUP, 10, 10);
  EXPECT_EQ(clicks, 1) << "a latched button still clicks";
  EXPECT_EQ(ShownAgainst(pressed), "same") << "latched, released over it";

  // Let go, it shows what the pointer does again: over it, then away.
  button.SetLatched(false);
  // No move is sent between unlatching and this check, so the hover picture can only come from
  // pointer state the button kept up to date while latched.
  EXPECT_EQ(ShownAgainst(hover), "same") << "unlatched with the pointer over it";
  SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
  EXPECT_EQ(ShownAgainst(normal), "same") << "unlatched, the pointer gone";
  button.SetLatched(true);
  SendMessageW(button_, WM_MOUSELEAVE, 0, 0);
  button.SetLatched(false);
  EXPECT_EQ(ShownAgainst(normal), "same") << "unlatched after the pointer left while latched";
}

TEST_F(PicBtnTest, ATipInTheUsersLanguageNamesTheButtonOnceThePointerComesOverIt) {
  // Walks all top-level tooltip windows, each search going on after the last one found, and stops
  // at the one owned by this test's window, since other tooltips may exist on the desktop. "(no
  // tip)" means that no tooltip window belongs to it, which is different from a tip whose text is
  // empty.
  const auto tipOf = [&]() -> std::wstring {
    for (HWND h = FindWindowExW(nullptr, nullptr, TOOLTIPS_CLASSW, nullptr); h;
         h = FindWindowExW(nullptr, h, TOOLTIPS_CLASSW, nullptr)) {
      if (GetWindow(h, GW_OWNER) != window_.hwnd()) continue;
      wchar_t text[80] = {};
      TTTOOLINFOW tool{};
      tool.cbSize = sizeof(tool);
      // The tooltip finds a tool by the pair of hwnd and uId, so both must equal what the button
      // used when it added itself. If they did not match, the buffer would stay empty.
      tool.hwnd = button_;
      tool.uId = reinterpret_cast<UINT_PTR>(button_);
      tool.lpszText = text;
      SendMessageW(h, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&tool));
      return text;
    }
    return L"(no tip)";
  };
  EXPECT_EQ(tipOf(), L"(no tip)") << "made before the pointer came";
  Send(WM_MOUSEMOVE, 10, 10);
  // Compares only the primary language, so every regional variety of Chinese expects the Chinese
  // text and all other languages the second one.
  const bool chinese = PRIMARYLANGID(GetUserDefaultUILanguage()) == LANG_CHINESE;
  EXPECT_EQ(tipOf(), chinese ? L"确定 提示" : L"OK tip");
}

// ---- the keyboard filter -------------------------------------------------------

void HoldModifiers(bool shift, bool ctrl) {
  // A posted WM_KEYDOWN does not say which modifiers are held, so they are set in this thread's
  // keyboard state, where the code handling the key can look them up. The high bit, 0x80, marks a
  // key as down. Both the general and the left-hand codes are set, and Alt is always up, so a key
  // left over from elsewhere cannot alter a case.
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_SHIFT] = shift ? 0x80 : 0;
  keys[VK_LSHIFT] = shift ? 0x80 : 0;
  keys[VK_CONTROL] = ctrl ? 0x80 : 0;
  keys[VK_LCONTROL] = ctrl ? 0x80 : 0;
  keys[VK_MENU] = keys[VK_LMENU] = 0;
  SetKeyboardState(keys);
}

class KeyboardTest : public ::testing::Test {
 protected:
  // Lets go of the modifiers here as well, because an ASSERT that fails inside a case leaves the
  // test before its own reset.
  void TearDown() override {
    HoldModifiers(false, false);
    Pump();
  }
};

TEST_F(KeyboardTest, APlainEscClosesTheWindowAndEveryOtherKeyReachesTheBoard) {
  enum Loop { kMainLoop, kModalLoop };
  const struct {
    const char* what;
    const rt::WindowTemplate* window;
    Loop loop;
    bool shift, ctrl;
    std::vector<WPARAM> keys;
    std::vector<std::string> log;  // the window's loop always ends with a close request
  } kCases[] = {
      {"plain Esc, then Enter", &kEscClosesWindow, kMainLoop, false, false, {VK_ESCAPE, VK_RETURN},
       {"closing"}},
      {"plain Esc, then Enter, in a modal window", &kEscClosesWindow, kModalLoop, false, false,
       {VK_ESCAPE, VK_RETURN}, {"closing"}},
      {"Shift+Esc, then Enter", &kEscClosesWindow, kMainLoop, true, false, {VK_ESCAPE, VK_RETURN},
       {"key 27 2", "key 13 2", "closing"}},
      {"Ctrl+Esc", &kEscClosesWindow, kMainLoop, false, true, {VK_ESCAPE}, {"key 27 1", "closing"}},
      {"plain Esc where Esc does not close, then Enter", &kEscKeptWindow, kMainLoop, false, false,
       {VK_ESCAPE, VK_RETURN}, {"key 27 0", "key 13 0", "closing"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // Must be set before the window is built: KeysCreated reads the list during the build, and the
    // messages are already queued when the loop starts.
    keysToPost = c.keys;
    keyLog.clear();
    // The modifiers stay held until the loop has ended, since the posted keys are only examined
    // there. In the Shift+Esc case both keys are logged with flag 2 and the close request then
    // adds "closing"; in the plain Esc case the window is gone before Enter can reach the board,
    // so "closing" stands alone.
    HoldModifiers(c.shift, c.ctrl);
    if (c.loop == kModalLoop) {
      rt::LoadModal(*c.window);  // returns once the window is gone
    } else {
      // The start window's way: built, then the runtime's loop until no window is left.
      ASSERT_NE(rt::BuildWindow(*c.window), nullptr);
      rt::RunMessageLoop();
    }
    HoldModifiers(false, false);
    Pump();
    EXPECT_EQ(keyLog, c.log);
    EXPECT_EQ(rt::Loaded(*c.window), nullptr);
  }
}

// ---- focus -----------------------------------------------------------------------

// One shown window for all focus cases: under Wine every shown window takes
// a while to go away, so the cases share it and each starts from the template.
class FocusTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    window_ = new BuiltWindow(kFocusWindow);
    // A window that failed to build is not shown, but the pointer is still set, so SetUp of each
    // test can report the failure instead of crashing here.
    if (*window_) window_->Show();
  }
  static void TearDownTestSuite() {
    delete window_;
    window_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(*window_);
    // Undoes what earlier cases hid. The visibility comes from the template rows, so "hidden" goes
    // back to hidden and the other three boards to shown.
    for (const rt::UnitTemplate& t : kFocusUnits) unit(t.name).SetVisible(t.visible);
    // A case may have left the window inactive, and the focus can only be handed around as
    // expected while it is active. The focus itself is not reset, so each test begins by setting
    // it.
    SetActiveWindow(window_->hwnd());
    ASSERT_EQ(GetActiveWindow(), window_->hwnd());
  }
  static rt::Unit& unit(std::wstring_view name) { return *(*window_)->Find(name); }
  static HWND hwnd(const wchar_t* name) { return window_->unit(name); }

  static BuiltWindow* window_;
};
BuiltWindow* FocusTest::window_ = nullptr;

TEST_F(FocusTest, HidingTheFocusedBoardHandsTheFocusToTheFirstBoardThatCanTakeIt) {
  SetFocus(hwnd(L"second"));
  ASSERT_EQ(GetFocus(), hwnd(L"second"));
  // The search for a successor goes through the table from its start: "plain" is passed over
  // because it takes no focus, "hidden" because it is not visible, and "first" is the next row.
  unit(L"second").SetVisible(false);
  EXPECT_EQ(GetFocus(), hwnd(L"first")) << "the plain board takes no focus, the hidden one cannot";
}

TEST_F(FocusTest, WithNoBoardLeftToTakeItTheFocusStaysWithTheWindow) {
  SetFocus(hwnd(L"first"));
  // "second" is hidden first, while it does not hold the focus. When "first" goes after it, no
  // visible board that takes focus is left.
  unit(L"second").SetVisible(false);
  unit(L"first").SetVisible(false);
  EXPECT_EQ(GetFocus(), window_->hwnd());
}

TEST_F(FocusTest, APressTakesTheFocusOnlyForABoardThatTakesIt) {
  SetFocus(hwnd(L"first"));
  // The release follows directly so that a capture begun by the press does not carry over into the
  // next step.
  SendMessageW(hwnd(L"plain"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(hwnd(L"plain"), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(GetFocus(), hwnd(L"first"));
  // The right button takes the focus in the same way as the left one, which the next step uses on
  // "first".
  SendMessageW(hwnd(L"second"), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(3, 3));
  EXPECT_EQ(GetFocus(), hwnd(L"second"));
  SendMessageW(hwnd(L"first"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
  SendMessageW(hwnd(L"first"), WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
  EXPECT_EQ(GetFocus(), hwnd(L"first"));
}

TEST_F(FocusTest, TheWindowGivesTheFocusBackToTheBoardThatHeldItWhenItWasDeactivated) {
  SetFocus(hwnd(L"second"));
  // Deactivates the window without bringing up another one. The ASSERT that follows makes sure it
  // really happened; otherwise the focus would simply never have moved and the check would prove
  // nothing.
  SetActiveWindow(nullptr);
  ASSERT_EQ(GetActiveWindow(), nullptr);
  SetActiveWindow(window_->hwnd());
  EXPECT_EQ(GetFocus(), hwnd(L"second")) << "not the first board in table order";

  SetActiveWindow(nullptr);
  unit(L"second").SetVisible(false);  // hidden while the window is inactive
  SetActiveWindow(window_->hwnd());
  EXPECT_EQ(GetFocus(), hwnd(L"first")) << "the board that held it can no longer hold it";
}

// ---- hotkeys ---------------------------------------------------------------------

class HotkeyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    feedback.clear();
    ASSERT_TRUE(window_);
  }
  // Returns the identifier issued for the combination; the tests take 0 as failure.
  int Register(int modifiers, int key) {
    return rt::RegisterFeedbackHotkey(window_->native(), window_->Find(L"target")->native(), modifiers, key);
  }
  // Posts a press and handles it before returning, so the feedback list can be checked straight
  // after the call. Any number can be given, including ones that were never issued.
  void PostHotkey(int id) {
    PostMessageW(window_.hwnd(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
    Pump();
  }

  BuiltWindow window_{kHotkeyWindow};
};

// Run only in a process of its own (see the next test), where no hotkey was
// issued before.
TEST_F(HotkeyTest, DISABLED_InAFreshProcessIdentifiersAreIssuedOneAfterAnotherFrom33001) {
  const int first = Register(rt::kCtrl | rt::kShift, VK_F11);
  const int second = Register(rt::kCtrl | rt::kShift, VK_F12);
  EXPECT_EQ(first, 33001);
  EXPECT_EQ(second, 33002);
  EXPECT_TRUE(rt::UnregisterFeedbackHotkey(window_->native(), first));
  EXPECT_TRUE(rt::UnregisterFeedbackHotkey(window_->native(), second));
  // F11 is free again at this point and is registered a second time, but it gets a new number:
  // 33001 and 33002 are used up, so 33003 follows.
  const int third = Register(rt::kCtrl | rt::kShift, VK_F11);
  EXPECT_EQ(third, 33003) << "an identifier is never issued twice";
  EXPECT_TRUE(rt::UnregisterFeedbackHotkey(window_->native(), third));
}

// Other tests in this process may already have used up numbers, so the program starts itself again
// with a filter that picks just the disabled test above. The result comes back as the exit code,
// which is 0 when the child's tests passed.
TEST(HotkeyNumbering, IdentifiersStartAt33001InEveryProcess) {
  wchar_t self[MAX_PATH];
  ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
  // The path is quoted because it may contain spaces. The command is kept in a string and not a
  // literal because CreateProcessW may write into the buffer it is given.
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=HotkeyTest.DISABLED_InAFresh*";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  ASSERT_TRUE(CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &child));
  WaitForSingleObject(child.hProcess, 60000);
  // Starts as a failure, so the test does not pass if the exit code cannot be read. A child still
  // running after the minute's wait reports STILL_ACTIVE, which is not 0 either.
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  EXPECT_EQ(code, 0u) << "the numbering test failed in its own process";
}

TEST_F(HotkeyTest, ThePressesOfIssuedHotkeysReachTheTargetLabelUntilTheyAreUnregistered) {
  const int first = Register(rt::kCtrl | rt::kShift, VK_F11);
  const int second = Register(rt::kCtrl | rt::kShift, VK_F12);
  ASSERT_NE(first, 0);
  ASSERT_NE(second, 0);
  // The second is pressed before the first, so the log has to follow the order of the presses and
  // not that of the registrations.
  PostHotkey(second);
  PostHotkey(first);
  EXPECT_EQ(feedback, (std::vector<std::pair<int, int>>{{second, 0}, {first, 0}}));

  feedback.clear();
  // 5 lies below 33001, where the numbering starts, so no registered hotkey can have it.
  PostHotkey(5);
  PostHotkey(second + 1);  // not issued yet
  EXPECT_TRUE(feedback.empty());

  rt::UnregisterFeedbackHotkey(window_->native(), first);
  rt::UnregisterFeedbackHotkey(window_->native(), second);
  // The messages still reach the window, but the runtime no longer knows the numbers and passes
  // nothing on to the label.
  PostHotkey(first);
  PostHotkey(second);
  EXPECT_TRUE(feedback.empty());
}

TEST_F(HotkeyTest, TheSystemHoldsTheRegisteredCombinationUntilItIsUnregistered) {
  // The runtime has its own modifier flags, so each case lists them next to the system's. The
  // probe uses the system's flags, which means that a wrong translation would leave the probed
  // combination free and fail the case.
  const struct {
    int modifiers;
    UINT systemModifiers;
    int key;
  } kCases[] = {
      {rt::kCtrl, MOD_CONTROL, VK_F9},
      {rt::kShift, MOD_SHIFT, VK_F9},
      {rt::kAlt, MOD_ALT, VK_F9},
      {rt::kCtrl | rt::kShift | rt::kAlt, MOD_CONTROL | MOD_SHIFT | MOD_ALT, VK_F10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.modifiers);
    const int id = Register(c.modifiers, c.key);
    ASSERT_NE(id, 0);
    EXPECT_FALSE(RegisterHotKey(nullptr, 1, c.systemModifiers, static_cast<UINT>(c.key)));
    EXPECT_TRUE(rt::UnregisterFeedbackHotkey(window_->native(), id));
    // Succeeds only if the system really let go of the combination. The probe itself is then
    // removed, so that it does not outlast the case.
    EXPECT_TRUE(RegisterHotKey(nullptr, 1, c.systemModifiers, static_cast<UINT>(c.key)));
    UnregisterHotKey(nullptr, 1);
  }
}

// ---- drawing boards ------------------------------------------------------------

class DrawPanelTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window_); }

  // The boards belong to a window built anew for each test, so drawing done in one test is never
  // seen by another.
  rt::DrawPanel& source() { return window_->Get<rt::DrawPanel>(L"source"); }
  rt::DrawPanel& target() { return window_->Get<rt::DrawPanel>(L"target"); }

  // Picture bytes of a small numbered picture.
  static core::PictureBytes Picture(int w, int h) { return core::MakePictureBytes(wt::Numbered(w, h)); }

  BuiltWindow window_{kBoardWindow};
};

TEST_F(DrawPanelTest, ABackgroundPictureTilesFromTheTopLeftAndNoPictureLeavesTheColour) {
  const core::Image picture = wt::Numbered(3, 2);
  source().SetBackgroundPicture(core::MakePictureBytes(picture));
  const core::Image& kept = source().kept().image();
  ASSERT_EQ(kept.width, 40);
  ASSERT_EQ(kept.height, 30);
  core::Image tiled(40, 30, 0);
  for (int y = 0; y < 30; ++y) {
    // The picture repeats every 3 columns and 2 rows from the top-left corner. The board's pixel
    // (4, 3), for example, comes from (1, 1). The width of 40 is no multiple of 3, so the last
    // tile is cut off at the right edge.
    for (int x = 0; x < 40; ++x) tiled.row(y)[x] = picture.at(x % 3, y % 2);
  }
  EXPECT_EQ(wt::FirstDifference(kept, tiled), "same");

  // Empty picture bytes mean no picture. The old tiles must disappear completely and leave the
  // board's background colour.
  source().SetBackgroundPicture({});
  EXPECT_EQ(wt::FirstDifference(source().kept().image(), core::Image(40, 30, kSourceBack)), "same");
}

TEST_F(DrawPanelTest, ClearingAfterARectangleRestoresTheBackgroundPicture) {
  source().SetBackgroundPicture(Picture(7, 5));
  // A copy and not a reference, because the drawing below changes the kept image in place.
  const core::Image before = source().kept().image();
  // The corners are given bottom-right first. The border still lies at (5, 4) and the filling at
  // (10, 10), so the order of the corners makes no difference.
  source().DrawRectangle(25, 20, 5, 4);
  ASSERT_EQ(source().kept().image().at(5, 4), kRed);
  ASSERT_EQ(source().kept().image().at(10, 10), kBlue);
  source().Clear();
  EXPECT_EQ(wt::FirstDifference(source().kept().image(), before), "same");
}

TEST_F(DrawPanelTest, CopyToPutsTheBoardOrAPartOfItIntoTheTargetsKeptImage) {
  const core::Image picture = wt::Numbered(7, 5);
  source().SetBackgroundPicture(Picture(7, 5));
  // Works out what the source shows at a point from the tiled 7 x 5 picture, independently of the
  // board's own image.
  const auto sourcePixel = [&](int x, int y) { return picture.at(x % 7, y % 5); };

  // The 40 x 30 source lands at the top-left of the 60 x 50 target.
  source().CopyTo(target());
  core::Image expected(60, 50, kTargetBack);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) expected.row(y)[x] = sourcePixel(x, y);
  }
  EXPECT_EQ(wt::FirstDifference(target().kept().image(), expected), "same");

  // Takes the 8 x 6 part at (10, 5) to (45, 40). The expected image is carried over from the first
  // copy, so this also shows that the second one changes nothing outside its rectangle. The part's
  // first pixel is (3, 0) of the picture.
  source().CopyTo(target(), core::Rect{10, 5, 8, 6}, 45, 40);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) expected.row(40 + y)[45 + x] = sourcePixel(10 + x, 5 + y);
  }
  EXPECT_EQ(wt::FirstDifference(target().kept().image(), expected), "same");
}

TEST_F(DrawPanelTest, GetPictureGivesThePictureBytesOfTheKeptImage) {
  source().SetBackgroundPicture(Picture(7, 5));
  source().DrawRectangle(3, 3, 12, 9);
  const core::Image& kept = source().kept().image();
  const core::PictureBytes bytes = source().GetPicture();

  // A 24-bit bottom-up BMP of the 40 x 30 board: rows of 120 bytes, no filling.
  const auto u32 = [&](std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  // 40 pixels of 3 bytes make 120, already a multiple of 4, so the rows need no padding. With the
  // 54 bytes of headers that gives 3654 in all. An ASSERT, because the reads below index straight
  // into the bytes.
  ASSERT_EQ(bytes.size(), 54u + 120u * 30u);
  EXPECT_EQ(bytes[0], 'B');
  EXPECT_EQ(bytes[1], 'M');
  EXPECT_EQ(u32(2), 54u + 120u * 30u);
  EXPECT_EQ(u32(10), 54u);
  EXPECT_EQ(u32(18), 40u);
  EXPECT_EQ(u32(22), 30u);
  EXPECT_EQ(bytes[28], 24);
  int differing = 0;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      // The rows are stored from the bottom up, so the top row of the board is the last in the
      // file: y = 0 starts at 54 + 29 * 120 = 3534. Within a pixel the order is blue, green, red.
      const std::size_t at = 54 + static_cast<std::size_t>(29 - y) * 120 + 3 * x;
      const core::Pixel p = kept.at(x, y);
      differing += bytes[at] != core::BlueOf(p) || bytes[at + 1] != core::GreenOf(p) ||
                   bytes[at + 2] != core::RedOf(p);
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST_F(DrawPanelTest, ResizingKeepsTheOldContentAtTheTopLeftAndAtLeastOnePixel) {
  source().DrawRectangle(30, 20, 40, 30);  // reaches the right and bottom edges
  const core::Image before = source().kept().image();

  // The width grows from 40 to 55 and the height shrinks from 30 to 25, so one test covers both
  // directions: columns 40 to 54 come up in the background colour and rows 25 to 29 are cut off.
  source().SetWidth(55);
  source().SetHeight(25);
  core::Image expected(55, 25, kSourceBack);
  for (int y = 0; y < 25; ++y) {
    for (int x = 0; x < 40; ++x) expected.row(y)[x] = before.at(x, y);
  }
  EXPECT_EQ(wt::FirstDifference(source().kept().image(), expected), "same");
  RECT client{};
  GetClientRect(window_.unit(L"source"), &client);
  EXPECT_EQ(client.right, 55);
  EXPECT_EQ(client.bottom, 25);

  // Zero and negative sizes both read back as 0, while the kept image never falls below 1 x 1 and
  // so still has a pixel to hold. That pixel is the old top-left one.
  source().SetWidth(0);
  source().SetHeight(-4);
  EXPECT_EQ(source().width(), 0);
  EXPECT_EQ(source().height(), 0);
  EXPECT_EQ(source().kept().width(), 1);
  EXPECT_EQ(source().kept().height(), 1);
  EXPECT_EQ(source().kept().image().at(0, 0), before.at(0, 0));
}

TEST_F(DrawPanelTest, TheScreenShowsTheKeptImageWhetherTheBoardWasDrawnHiddenOrShown) {
  const auto screenMatches = [&](const wchar_t* board) {
    return wt::FirstDifference(wt::ReadWindow(window_.unit(board)),
                               window_->Get<rt::DrawPanel>(board).kept().image());
  };
  source().SetBackgroundPicture(Picture(7, 5));
  source().DrawRectangle(25, 20, 5, 4);
  source().CopyTo(target(), core::Rect{0, 0, 20, 20}, 30, 25);
  window_.Show();
  EXPECT_EQ(screenMatches(L"source"), "same") << "drawn while hidden";
  EXPECT_EQ(screenMatches(L"target"), "same") << "copied to while hidden";

  source().DrawRectangle(2, 2, 9, 7);
  EXPECT_EQ(screenMatches(L"source"), "same") << "drawn while shown";
  source().Clear();
  EXPECT_EQ(screenMatches(L"source"), "same") << "cleared while shown";
  // No part is given, so the whole 40 x 30 source is copied, and at (5, 5) it still fits into the
  // 60 x 50 target.
  source().CopyTo(target(), std::nullopt, 5, 5);
  EXPECT_EQ(screenMatches(L"target"), "same") << "copied to while shown";
}

// ---- failure reports -----------------------------------------------------------

// Each ends the process it runs in with a failure of the runtime: they run
// only in a process of their own (see the next test).
TEST(RuntimeFailure, DISABLED_AUnitReachedThatIsNotThere) {
  BuiltWindow w(kLayoutWindow);
  w->Get<rt::DrawPanel>(L"label");  // a Label, not a board
}
void* volatile kept = nullptr;  // so that the allocation is not left out
TEST(RuntimeFailure, DISABLED_MoreMemoryThanThereIs) {
  // 1 shifted by 62 is 4611686018427387904, the number the failure box must name. Being volatile,
  // the size is not known to the compiler, which therefore cannot judge the allocation in advance.
  volatile std::size_t bytes = std::size_t{1} << 62;
  kept = ::operator new(bytes);
}

// The box a failure shows in a process of its own (the text of its static
// control), once it has been confirmed, and that process's exit code.
struct FailureShown {
  // The starting values can never match a proper failure, which has a text of its own and the exit
  // code -1. Returning early with them is enough to fail the test.
  std::wstring text = L"(no box)";
  DWORD exitCode = 0;
};

// Runs one disabled test in a second process of this program, waits for its error box, reads the
// text, confirms the box and collects the exit code. The box must be confirmed from here, because
// the failing process waits for an answer before it ends.
FailureShown RunFailing(const char* test) {
  FailureShown shown;
  wchar_t self[MAX_PATH];
  if (!GetModuleFileNameW(nullptr, self, MAX_PATH)) return shown;
  std::wstring command = std::wstring(L"\"") + self +
                         L"\" --gtest_also_run_disabled_tests --gtest_filter=RuntimeFailure." +
                         std::wstring(test, test + std::strlen(test));
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION child{};
  if (!CreateProcessW(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &child)) {
    return shown;
  }
  // Carries the process to look for into the callback and the box found back out of it. It is
  // passed through the LPARAM because a lambda used as a system callback cannot capture anything.
  struct Search {
    DWORD process;
    HWND box = nullptr;
  } search{child.dwProcessId};
  const auto findBox = [](HWND h, LPARAM param) -> BOOL {
    auto* s = reinterpret_cast<Search*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(h, &process);
    wchar_t title[16] = {};
    GetWindowTextW(h, title, 16);
    // All three conditions are needed: the box must belong to the child, be visible and have the
    // title of an error box. Returning TRUE goes on to the next window, FALSE ends the
    // enumeration.
    if (process != s->process || !IsWindowVisible(h) || std::wstring(title) != L"错误") return TRUE;
    s->box = h;
    return FALSE;
  };
  // Waiting on the process doubles as the pause between two searches: up to 600 rounds of 100 ms,
  // a minute in all. A child that ends early breaks off the loop at once.
  for (int waited = 0; !search.box && waited < 60000; waited += 100) {
    if (WaitForSingleObject(child.hProcess, 100) == WAIT_OBJECT_0) break;  // ended without a box
    EnumWindows(findBox, reinterpret_cast<LPARAM>(&search));
  }
  if (search.box) {
    wchar_t text[512] = {};
    GetDlgItemTextW(search.box, 0xFFFF, text, 512);  // the message box's text control
    shown.text = text;
    // Carriage returns are taken out so that the text compares with the expected strings, which
    // have bare line feeds.
    shown.text.erase(std::remove(shown.text.begin(), shown.text.end(), L'\r'), shown.text.end());
    // Posts what a click on OK would send. Posting does not wait, so this process is not held up
    // while the other one closes its box.
    PostMessageW(search.box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  // A child that has not ended after another minute is ended by force with code 1, which the test
  // does not accept as the runtime's own -1.
  if (WaitForSingleObject(child.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(child.hProcess, 1);
  GetExitCodeProcess(child.hProcess, &shown.exitCode);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return shown;
}

TEST(RuntimeFailure, IsShownInABoxAfterTheRuntimesLeadAndEndsTheProcessWithMinusOne) {
  const struct {
    const char* test;
    const wchar_t* text;
  } kCases[] = {
      {"DISABLED_AUnitReachedThatIsNotThere", L"运行时出错!\n\n错误信息：访问窗口单元出错!\n"},
      {"DISABLED_MoreMemoryThanThereIs",
       L"运行时出错!\n\n错误信息：分配 4611686018427387904 字节内存失败!\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.test);
    const FailureShown shown = RunFailing(c.test);
    EXPECT_EQ(shown.text, c.text);
    // Exit codes are unsigned, so -1 arrives as 0xFFFFFFFF and the expected value has to be
    // converted in the same way.
    EXPECT_EQ(shown.exitCode, static_cast<DWORD>(-1));
  }
}

}  // namespace

// Defined beside its tests in save_dialog_test.cpp.
extern const rt::WindowTemplate kSaveDialogWindow;

// Stands outside the unnamed namespace so that it can be called from elsewhere in the program. The
// runtime gets the addresses of the templates; these are constants at namespace scope and stay
// valid for as long as the process runs. A new test window has to be added to this list like the
// others.
void StartRuntimeForTests() {
  rt::Start({&kCaptureWindow, &kNoticeWindow, &kLayoutWindow, &kButtonWindow, &kEscClosesWindow,
             &kEscKeptWindow, &kFocusWindow, &kHotkeyWindow, &kBoardWindow, &kSaveDialogWindow});
}
