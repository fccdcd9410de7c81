// The runtime under Wine, in process: which templates are refused, a window
// whose creation fails half way, a board that keeps the mouse during a press,
// the window's activation, and hotkeys lent back to the system for a while.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/runtime.h"
#include "tests/wine/win_test_support.h"

namespace {

using rt::Event;
using rt::Pointer;
using wt::BuiltWindow;
using wt::Pump;

std::vector<std::string> seen;
void Plain() { seen.push_back("plain"); }
void Mouse(int x, int y, int) { seen.push_back("mouse " + std::to_string(x) + " " + std::to_string(y)); }
void Pair(int, int) { seen.push_back("pair"); }

// ---- templates the runtime refuses --------------------------------------------

TEST(TemplateCheck, RefusesNamesParentsAndBindingsThatDoNotFit) {
  const rt::UnitTemplate board{L"board", L"", {0, 0, 10, 10}, true, true, Pointer::Arrow,
                               rt::DrawPanelSettings{}};
  auto unit = [](const wchar_t* name, const wchar_t* parent) {
    return rt::UnitTemplate{name, parent, {0, 0, 10, 10}, true, false, Pointer::Arrow,
                            rt::PicBoxSettings{}};
  };
  const struct {
    const char* what;
    std::vector<rt::UnitTemplate> units;
    std::vector<rt::Binding> bindings;
    bool sound;
  } kCases[] = {
      {"a sound window", {board, unit(L"box", L""), unit(L"inner", L"box")},
       {{L"", Event::Created, Plain}, {L"board", Event::LeftPressed, Mouse},
        {L"board", Event::KeyPressed, Pair}, {L"board", Event::MouseLost, Plain}},
       true},
      {"two units of one name", {board, unit(L"board", L"")}, {}, false},
      {"a unit without a name", {unit(L"", L"")}, {}, false},
      {"an unknown parent", {unit(L"box", L"nowhere")}, {}, false},
      {"a unit its own parent", {unit(L"box", L"box")}, {}, false},
      {"two units each other's parent", {unit(L"a", L"b"), unit(L"b", L"a")}, {}, false},
      {"a binding to an unknown unit", {board}, {{L"nobody", Event::LeftPressed, Mouse}}, false},
      {"a handler of the wrong type", {board}, {{L"board", Event::LeftPressed, Plain}}, false},
      {"an event the kind does not raise", {unit(L"box", L"")}, {{L"box", Event::Clicked, Plain}},
       false},
      {"a window event bound to a unit", {board}, {{L"board", Event::Created, Plain}}, false},
      {"a unit's event bound to the window", {board}, {{L"", Event::Tick, Plain}}, false},
  };
  for (const auto& c : kCases) {
    const rt::WindowTemplate t{.name = L"checked", .rect = {0, 0, 50, 50}, .settings = {},
                               .units = c.units, .bindings = c.bindings};
    EXPECT_EQ(rt::TemplateIsSound(t), c.sound) << c.what;
  }
  const rt::WindowTemplate noSize{.name = L"no size", .rect = {0, 0, 0, 50}, .settings = {},
                                  .units = {}, .bindings = {}};
  EXPECT_FALSE(rt::TemplateIsSound(noSize));
}

// ---- a window whose creation fails after WM_NCCREATE ----------------------------

void FailingCreated() { seen.push_back("created"); }
void FailingDestroying() { seen.push_back("destroying"); }
const rt::UnitTemplate kFailingUnits[] = {
    {L"board", L"", {0, 0, 20, 20}, true, false, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::Binding kFailingBindings[] = {{L"", Event::Created, FailingCreated},
                                        {L"", Event::Destroying, FailingDestroying}};
const rt::WindowTemplate kFailingWindow{.name = L"failing", .rect = {0, 0, 40, 40}, .settings = {},
                                        .units = kFailingUnits, .bindings = kFailingBindings};

// Destroys the runtime's top-level window while it handles WM_CREATE: its
// creation fails after WM_NCCREATE, with WM_NCDESTROY already run.
LRESULT CALLBACK DestroyOnCreate(int code, WPARAM wParam, LPARAM lParam) {
  const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && message->message == WM_CREATE && !GetParent(message->hwnd)) {
    wchar_t name[64] = {};
    GetClassNameW(message->hwnd, name, 64);
    if (std::wstring(name) == rt::kWindowClass) DestroyWindow(message->hwnd);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

TEST(WindowOwnership, AWindowWhoseCreationFailsHalfWayIsGoneOnceAndRanNoHandler) {
  seen.clear();
  const HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, DestroyOnCreate, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  rt::Window* built = rt::BuildWindow(kFailingWindow);
  UnhookWindowsHookEx(hook);
  EXPECT_EQ(built, nullptr);
  EXPECT_EQ(rt::Loaded(kFailingWindow), nullptr);
  rt::DeleteRetiredWindows();  // the one delete of its Window
  EXPECT_EQ(seen, std::vector<std::string>{}) << "no handler of a window that was never loaded";

  // The runtime is whole: the same template builds, and its end runs its handler once.
  BuiltWindow again(kFailingWindow);
  ASSERT_TRUE(again);
  DestroyWindow(again.hwnd());
  Pump();
  rt::DeleteRetiredWindows();
  EXPECT_EQ(seen, (std::vector<std::string>{"created", "destroying"}));
}

// ---- a board keeps the mouse from a left press to its release --------------------

void Pressed(int x, int y, int) { seen.push_back("press " + std::to_string(x) + " " + std::to_string(y)); }
void Moved(int x, int y, int) { seen.push_back("move " + std::to_string(x) + " " + std::to_string(y)); }
void Released(int x, int y, int) { seen.push_back("release " + std::to_string(x) + " " + std::to_string(y)); }
void Lost() { seen.push_back("lost"); }
const rt::UnitTemplate kDragUnits[] = {
    {L"drag board", L"", {0, 0, 60, 60}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
    {L"click board", L"", {60, 0, 60, 60}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::Binding kDragBindings[] = {
    {L"drag board", Event::LeftPressed, Pressed}, {L"drag board", Event::MouseMoved, Moved},
    {L"drag board", Event::LeftReleased, Released}, {L"drag board", Event::MouseLost, Lost},
    {L"click board", Event::LeftPressed, Pressed},
};
const rt::WindowTemplate kDragWindow{.name = L"drag", .rect = {0, 0, 120, 60}, .settings = {},
                                     .units = kDragUnits, .bindings = kDragBindings};

LPARAM At(int x, int y) {
  return MAKELPARAM(static_cast<WORD>(static_cast<SHORT>(x)), static_cast<WORD>(static_cast<SHORT>(y)));
}

TEST(MouseKeeping, ABoardThatTakesReleasesKeepsTheMouseUntilTheReleaseOrUntilItIsTaken) {
  BuiltWindow window(kDragWindow);
  ASSERT_TRUE(window);
  const HWND board = window.unit(L"drag board");
  seen.clear();

  SendMessageW(board, WM_LBUTTONDOWN, MK_LBUTTON, At(10, 12));
  EXPECT_EQ(GetCapture(), board);
  // Beyond the board's left and top edge, as while the pointer is on a
  // monitor left of the primary one: positions arrive signed.
  SendMessageW(board, WM_MOUSEMOVE, MK_LBUTTON, At(-25, -3));
  SendMessageW(board, WM_LBUTTONUP, 0, At(-30, 90));
  EXPECT_NE(GetCapture(), board) << "let go at the release";
  EXPECT_EQ(seen, (std::vector<std::string>{"press 10 12", "move -25 -3", "release -30 90"}))
      << "an own release is no loss";

  // The system takes the mouse during a press: the board hears of it once.
  seen.clear();
  SendMessageW(board, WM_LBUTTONDOWN, MK_LBUTTON, At(5, 5));
  SetCapture(window.hwnd());
  SendMessageW(board, WM_LBUTTONUP, 0, At(5, 5));
  ReleaseCapture();
  EXPECT_EQ(seen, (std::vector<std::string>{"press 5 5", "lost", "release 5 5"}));

  // A board that takes no releases leaves the mouse alone.
  const HWND clicks = window.unit(L"click board");
  SendMessageW(clicks, WM_LBUTTONDOWN, MK_LBUTTON, At(3, 3));
  EXPECT_NE(GetCapture(), clicks);
  SendMessageW(clicks, WM_LBUTTONUP, 0, At(3, 3));
}

// ---- the wheel -----------------------------------------------------------------------

void Turned(int notches, int) { seen.push_back("turned " + std::to_string(notches)); }
const rt::UnitTemplate kWheelUnits[] = {
    {L"board", L"", {0, 0, 40, 40}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::Binding kWheelBindings[] = {{L"board", Event::WheelTurned, Turned}};
const rt::WindowTemplate kWheelWindow{.name = L"wheel", .rect = {0, 0, 40, 40}, .settings = {},
                                      .units = kWheelUnits, .bindings = kWheelBindings};

TEST(Wheel, PartsOfANotchAddUpToWholeNotchesInEitherDirection) {
  const struct {
    const char* what;
    std::vector<short> deltas;
    std::vector<std::string> heard;
  } kCases[] = {
      {"a plain wheel's notch", {120}, {"turned 1"}},
      {"three fine steps of 40 make one notch", {40, 40, 40}, {"turned 1"}},
      {"backwards too", {-40, -40, -40}, {"turned -1"}},
      {"a step back takes away what a step forward added", {80, -40, 80}, {"turned 1"}},
      {"two notches and a rest at once", {260}, {"turned 2"}},
      {"less than a notch turns nothing", {100}, {}},
  };
  for (const auto& c : kCases) {
    BuiltWindow window(kWheelWindow);  // a board of its own: nothing left over from before
    ASSERT_TRUE(window);
    const HWND board = window.unit(L"board");
    seen.clear();
    for (const short delta : c.deltas) {
      SendMessageW(board, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(delta)), At(5, 5));
    }
    EXPECT_EQ(seen, c.heard) << c.what;
  }
}

// ---- activation --------------------------------------------------------------------

void Activated() { seen.push_back("activated"); }
void Deactivated() { seen.push_back("deactivated"); }
const rt::UnitTemplate kActiveUnits[] = {
    {L"board", L"", {0, 0, 40, 40}, true, true, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::Binding kActiveBindings[] = {{L"", Event::Activated, Activated},
                                       {L"", Event::Deactivated, Deactivated}};
const rt::WindowTemplate kActiveWindow{.name = L"active", .rect = {0, 0, 40, 40}, .settings = {},
                                       .units = kActiveUnits, .bindings = kActiveBindings};
const rt::WindowTemplate kOtherWindow{.name = L"other", .rect = {0, 0, 40, 40}, .settings = {},
                                      .units = {}, .bindings = {}};

// Activation under a window manager follows its focus events, and a busy
// window manager may still hand the focus to a window it mapped a moment
// before: wait until the window is the active one and stays so for a while.
bool BecomesActive(HWND hwnd) {
  int steady = 0;
  for (int i = 0; i < 400 && steady < 10; ++i) {
    if (GetActiveWindow() != hwnd) SetActiveWindow(hwnd);
    Pump();
    Sleep(10);
    steady = GetActiveWindow() == hwnd ? steady + 1 : 0;
  }
  return steady >= 10;
}

// A busy window manager may hand the focus back and forth once more before
// it settles: every change is heard, in turn, and the last one is the state.
bool Alternates(const std::vector<std::string>& events, const std::string& last) {
  if (events.empty() || events.back() != last) return false;
  for (std::size_t i = 1; i < events.size(); ++i) {
    if (events[i] == events[i - 1]) return false;
  }
  return true;
}

void Settle() {
  for (int quiet = 0; quiet < 10;) {
    const std::size_t before = seen.size();
    Pump();
    Sleep(20);
    quiet = seen.size() == before ? quiet + 1 : 0;
  }
}

TEST(Activation, TheWindowHearsWhenItBecomesAndStopsBeingTheActiveWindow) {
  BuiltWindow window(kActiveWindow);
  BuiltWindow other(kOtherWindow);
  ASSERT_TRUE(window && other);
  window.Show();
  other.Show();
  ASSERT_TRUE(BecomesActive(other.hwnd()));
  Settle();
  seen.clear();
  ASSERT_TRUE(BecomesActive(window.hwnd()));
  Settle();
  EXPECT_TRUE(window->active());
  EXPECT_TRUE(Alternates(seen, "activated")) << ::testing::PrintToString(seen);
  seen.clear();
  ASSERT_TRUE(BecomesActive(other.hwnd()));
  Settle();
  EXPECT_FALSE(window->active());
  EXPECT_TRUE(Alternates(seen, "deactivated")) << ::testing::PrintToString(seen);
}

// ---- hotkeys lent back to the system -------------------------------------------------

void HotkeyFeedback(int id, int) { seen.push_back("hotkey " + std::to_string(id)); }
const rt::UnitTemplate kLendingUnits[] = {
    {L"target", L"", {0, 0, 10, 10}, false, false, Pointer::Arrow, rt::LabelSettings{L""}},
};
const rt::Binding kLendingBindings[] = {{L"target", Event::Feedback, HotkeyFeedback}};
const rt::WindowTemplate kLendingWindow{.name = L"lending", .rect = {0, 0, 40, 40}, .settings = {},
                                        .units = kLendingUnits, .bindings = kLendingBindings};

bool SystemCanHand(UINT modifiers, UINT key) {
  if (!RegisterHotKey(nullptr, 7, modifiers, key)) return false;
  UnregisterHotKey(nullptr, 7);
  return true;
}

TEST(HotkeyLending, ASuspendedHotkeyIsFreeAndComesBackUnderItsIdentifier) {
  BuiltWindow window(kLendingWindow);
  ASSERT_TRUE(window);
  const rt::NativeHandle hwnd = window->native();
  const int id = rt::RegisterFeedbackHotkey(hwnd, window->Find(L"target")->native(),
                                            rt::kCtrl | rt::kAlt, VK_F9);
  ASSERT_NE(id, 0);
  EXPECT_FALSE(SystemCanHand(MOD_CONTROL | MOD_ALT, VK_F9));

  EXPECT_TRUE(rt::SuspendFeedbackHotkey(hwnd, id));
  EXPECT_FALSE(rt::SuspendFeedbackHotkey(hwnd, id)) << "not held any more";
  EXPECT_TRUE(SystemCanHand(MOD_CONTROL | MOD_ALT, VK_F9));

  // Taken meanwhile by someone else: the resume is refused, and succeeds later.
  ASSERT_TRUE(RegisterHotKey(nullptr, 8, MOD_CONTROL | MOD_ALT, VK_F9));
  EXPECT_FALSE(rt::ResumeFeedbackHotkey(hwnd, id));
  UnregisterHotKey(nullptr, 8);
  EXPECT_TRUE(rt::ResumeFeedbackHotkey(hwnd, id));
  EXPECT_FALSE(SystemCanHand(MOD_CONTROL | MOD_ALT, VK_F9));

  seen.clear();
  PostMessageW(window.hwnd(), WM_HOTKEY, static_cast<WPARAM>(id), 0);
  Pump();
  EXPECT_EQ(seen, std::vector<std::string>{"hotkey " + std::to_string(id)});

  // A suspended registration ends like a held one.
  EXPECT_TRUE(rt::SuspendFeedbackHotkey(hwnd, id));
  EXPECT_TRUE(rt::UnregisterFeedbackHotkey(hwnd, id));
  EXPECT_FALSE(rt::ResumeFeedbackHotkey(hwnd, id));
  EXPECT_TRUE(SystemCanHand(MOD_CONTROL | MOD_ALT, VK_F9));
}

}  // namespace
