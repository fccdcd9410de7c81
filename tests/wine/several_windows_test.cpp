// The runtime under Wine, in process: several windows of one template loaded
// at once, each told apart in the events it raises; the end of the message
// loop once the last window has closed, with the exit code set for it; and a
// notice that goes away by itself when the program goes on after it.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globals/globals.h"
#include "notice/notice_window.h"
#include "runtime/runtime.h"
#include "tests/wine/win_test_support.h"

namespace {

using rt::Event;
using rt::Pointer;
using wt::Pump;

// ---- two windows of one template --------------------------------------------

struct Delivered {
  std::string event;
  const rt::Window* window;
  const rt::Unit* unit;
  int x = 0, y = 0;
  bool operator==(const Delivered&) const = default;
};
void PrintTo(const Delivered& d, std::ostream* os) {
  *os << d.event << " of window " << d.window << ", unit " << d.unit << " at " << d.x << ", " << d.y;
}
std::vector<Delivered> delivered;
int plainRightPresses = 0;

void PinCreated(const rt::EventSource& s) { delivered.push_back({"created", &s.window, s.unit}); }
void PinDestroying(const rt::EventSource& s) {
  delivered.push_back({"destroying", &s.window, s.unit});
}
void PinPressed(const rt::EventSource& s, int x, int y, int) {
  delivered.push_back({"pressed", &s.window, s.unit, x, y});
}
// Today's form of a handler, beside the new one in the same template.
void PinRightPressed(int, int, int) { ++plainRightPresses; }

const rt::UnitTemplate kPinUnits[] = {
    {L"board", L"", {0, 0, 60, 40}, true, false, Pointer::Arrow, rt::DrawPanelSettings{}},
};
const rt::Binding kPinBindings[] = {
    {L"", Event::Created, PinCreated},
    {L"", Event::Destroying, PinDestroying},
    {L"board", Event::LeftPressed, PinPressed},
    {L"board", Event::RightPressed, PinRightPressed},
};
const rt::WindowTemplate kPinWindow{.name = L"pin", .rect = {0, 0, 60, 40}, .settings = {},
                                    .units = kPinUnits, .bindings = kPinBindings};

// A press and its release on the board of `w`, at (x, y).
void Click(const rt::Window& w, int x, int y) {
  const HWND board = w.Find(L"board")->native().value;
  SendMessageW(board, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageW(board, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// ---- the end of the loop when the last window has closed --------------------

std::vector<rt::Window*> lastWindows;  // in the order they were built
std::vector<std::string> lastLog;

std::string NameOf(const rt::Window& w) {
  return &w == lastWindows.at(0) ? "first" : &w == lastWindows.at(1) ? "second" : "other";
}

// When the first window has gone, the loop must still deliver the second's events.
void LastDestroying(const rt::EventSource& s) {
  lastLog.push_back("closed " + NameOf(s.window));
  if (&s.window == lastWindows.at(0)) {
    PostMessageW(lastWindows.at(1)->Find(L"board")->native().value, WM_LBUTTONDOWN, MK_LBUTTON,
                 MAKELPARAM(3, 3));
  }
}
void LastPressed(const rt::EventSource& s, int, int, int) {
  lastLog.push_back("pressed " + NameOf(s.window));
  ReleaseCapture();
  s.window.Close();
}

const rt::Binding kLastBindings[] = {
    {L"", Event::Destroying, LastDestroying},
    {L"board", Event::LeftPressed, LastPressed},
};
const rt::WindowTemplate kLastWindow{
    .name = L"last", .rect = {0, 0, 60, 40}, .settings = {}, .units = kPinUnits,
    .bindings = kLastBindings};

// ---- the cases ---------------------------------------------------------------

class SeveralWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    delivered.clear();
    plainRightPresses = 0;
  }
  void TearDown() override {
    for (const rt::WindowTemplate* t : {&kPinWindow, &kLastWindow}) {
      while (rt::Window* w = rt::Loaded(*t)) DestroyWindow(w->native().value);
    }
    Pump();
    rt::SetExitCode(0);
  }
};

TEST_F(SeveralWindowsTest, HandlersOfEitherFormFitTheirEvents) {
  EXPECT_TRUE(rt::TemplateIsSound(kPinWindow));
  const rt::UnitTemplate board = kPinUnits[0];
  const rt::Binding wrong[] = {{L"board", Event::LeftPressed, PinCreated}};
  const rt::WindowTemplate t{.name = L"wrong", .rect = {0, 0, 10, 10}, .settings = {},
                             .units = {&board, 1}, .bindings = wrong};
  EXPECT_FALSE(rt::TemplateIsSound(t)) << "a press told its source still needs its position";
}

TEST_F(SeveralWindowsTest, EachWindowOfOneTemplateIsNamedInTheEventsItRaises) {
  rt::Window* first = rt::BuildWindow(kPinWindow);
  rt::Window* second = rt::BuildWindow(kPinWindow);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_NE(first, second);
  const rt::Unit* firstBoard = first->Find(L"board");
  const rt::Unit* secondBoard = second->Find(L"board");

  Click(*second, 5, 6);
  Click(*first, 7, 8);
  SendMessageW(firstBoard->native().value, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1));
  EXPECT_EQ(delivered, (std::vector<Delivered>{{"created", first, nullptr},
                                               {"created", second, nullptr},
                                               {"pressed", second, secondBoard, 5, 6},
                                               {"pressed", first, firstBoard, 7, 8}}));
  EXPECT_EQ(plainRightPresses, 1);

  // The first one closes; the second lives on and is still told apart.
  delivered.clear();
  first->Close();
  Pump();
  EXPECT_EQ(rt::Loaded(kPinWindow), second);
  Click(*second, 9, 10);
  EXPECT_EQ(delivered, (std::vector<Delivered>{{"destroying", first, nullptr},
                                               {"pressed", second, secondBoard, 9, 10}}));
}

TEST_F(SeveralWindowsTest, TheLoopGoesOnWhileAWindowIsOpenAndEndsWithTheSetCodeAfterTheLast) {
  ASSERT_TRUE(rt::LoadedWindows().empty()) << "the loop would wait for a window of another test";
  lastWindows.clear();
  lastLog.clear();
  lastWindows.push_back(rt::BuildWindow(kLastWindow));
  lastWindows.push_back(rt::BuildWindow(kLastWindow));
  ASSERT_NE(lastWindows[0], nullptr);
  ASSERT_NE(lastWindows[1], nullptr);

  rt::SetExitCode(7);
  lastWindows[0]->Close();
  EXPECT_EQ(rt::RunMessageLoop(), 7);
  EXPECT_EQ(lastLog, (std::vector<std::string>{"closed first", "pressed second", "closed second"}));
  EXPECT_TRUE(rt::LoadedWindows().empty());
}

// ---- a notice after which the program goes on ----------------------------

struct FadedSeen {
  int calls = 0;
  std::wstring caption;
  int opacity = 0;
} fadedSeen;

void FadedAndGoingOn() {
  ++fadedSeen.calls;
  const rt::Window* notice = rt::Loaded(kNoticeWindow);
  fadedSeen.caption = notice ? notice->Get<rt::TransLabel>(L"透明标签1").caption() : L"(gone)";
  fadedSeen.opacity = globals::noticeOpacity;
}

TEST(NoticeGoingOn, ANoticeWhoseFadeReturnsGoesAwayAndShowNoticeReturns) {
  fadedSeen = {};
  ShowNotice(L"     图片储存路径：", L"C:\\pictures\\a.jpg", FadedAndGoingOn);
  EXPECT_EQ(fadedSeen.calls, 1);
  EXPECT_EQ(fadedSeen.caption, L"     图片储存路径：C:\\pictures\\a.jpg");
  EXPECT_EQ(fadedSeen.opacity, 99) << "after 78 ticks";
  EXPECT_EQ(rt::Loaded(kNoticeWindow), nullptr);
  Pump();
}

}  // namespace
