// The text field and typed text's coverage under Wine, in process: what the
// user types (an input method's characters too) is the field's text; Esc and
// Ctrl+Enter in it are the field's keys, never the window's; the focus moving
// on ends the text; the field grows with its text; the mask of a text is the
// text as the field shows it (wrapped lines, pasted tabs, a new colour and
// size too), Chinese characters drawn with real glyphs.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/runtime.h"
#include "runtime/text_coverage.h"
#include "runtime/typed_text.h"
#include "tests/wine/win_test_support.h"

namespace {

using rt::Event;
using rt::Pointer;
using wt::BuiltWindow;
using wt::Pump;

constexpr int kCharacterHeight = 20;
constexpr int kBoardWidth = 320, kBoardHeight = 200;
constexpr core::Pixel kWhite = core::Rgb(255, 255, 255);
constexpr core::Pixel kBlack = core::Rgb(0, 0, 0);

std::vector<std::string> seen;
bool hideOnEnd = false;

std::string Utf8(std::wstring_view text) {
  std::string out(text.size() * 4, '\0');
  out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                 out.data(), static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}

void Ended();
void Left();
void Dropped();
void Closing();
void BoardPressed(int, int, int) { seen.push_back("press"); }
void BoardKey(int key, int) { seen.push_back("key " + std::to_string(key)); }

// The board comes first in tab order, so that a focus given back to the
// field is not the window's first choice anyway.
const rt::UnitTemplate kTextUnits[] = {
    {L"board", L"", {0, 0, kBoardWidth, kBoardHeight}, true, true, Pointer::IBeam,
     rt::DrawPanelSettings{}},
    {L"field", L"board", {10, 10, 1, 1}, true, true, Pointer::Arrow,
     rt::TextFieldSettings{kCharacterHeight, kWhite, kBlack}},
};
const rt::Binding kTextBindings[] = {
    {L"field", Event::TextEnded, Ended},
    {L"field", Event::TextLeft, Left},
    {L"field", Event::TextDropped, Dropped},
    {L"board", Event::LeftPressed, BoardPressed},
    {L"board", Event::KeyPressed, BoardKey},
    {L"", Event::Destroying, Closing},
};
const rt::WindowTemplate kTextWindow{
    .name = L"text", .rect = {0, 0, kBoardWidth, kBoardHeight},
    .settings = {.title = L"", .escCloses = true}, .units = kTextUnits, .bindings = kTextBindings};

rt::TextField& Field() { return rt::LoadedWindow(kTextWindow).Get<rt::TextField>(L"field"); }

void Ended() {
  seen.push_back("ended " + Utf8(Field().Text()));
  if (hideOnEnd) Field().SetVisible(false);
}
void Left() {
  seen.push_back("left " + Utf8(Field().Text()));
  if (hideOnEnd) Field().SetVisible(false);
}
void Dropped() { seen.push_back("dropped"); }
void Closing() { seen.push_back("closing " + Utf8(Field().Text())); }

// The system's edit control the field holds.
HWND Editor(const rt::TextField& field) { return GetWindow(field.native().value, GW_CHILD); }

// Characters as an input method commits them: one WM_CHAR each.
void Type(HWND editor, std::wstring_view text) {
  for (const wchar_t c : text) SendMessageW(editor, WM_CHAR, c, 1);
}

core::Rect RectInParent(HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  MapWindowPoints(HWND_DESKTOP, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

HFONT FontOf(HWND editor) {
  return reinterpret_cast<HFONT>(SendMessageW(editor, WM_GETFONT, 0, 0));
}

TEXTMETRICW MetricsOf(HWND editor) {
  HDC dc = GetDC(editor);
  const HGDIOBJ old = SelectObject(dc, FontOf(editor));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(editor, dc);
  return metrics;
}

POINT PositionOf(HWND editor, int index) {
  const LRESULT at = SendMessageW(editor, EM_POSFROMCHAR, static_cast<WPARAM>(index), 0);
  return {static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
}

// Asks a window to close once every message queued before the request,
// and what handling those queues in turn (a key's character), is handled.
LRESULT CALLBACK CloserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_APP) return DefWindowProcW(hwnd, message, wParam, lParam);
  PostMessageW(reinterpret_cast<HWND>(lParam), WM_CLOSE, 0, 0);
  return 0;
}
void CloseAfterWhatIsQueued(HWND window) {
  static const HWND closer = [] {
    WNDCLASSW c{};
    c.lpfnWndProc = CloserProc;
    c.hInstance = GetModuleHandleW(nullptr);
    c.lpszClassName = L"TextFieldTestCloser";
    RegisterClassW(&c);
    return CreateWindowExW(0, c.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                           c.hInstance, nullptr);
  }();
  PostMessageW(closer, WM_APP, 0, reinterpret_cast<LPARAM>(window));
}

void HoldCtrl(bool held) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  keys[VK_CONTROL] = keys[VK_LCONTROL] = held ? 0x80 : 0;
  keys[VK_SHIFT] = keys[VK_LSHIFT] = keys[VK_MENU] = keys[VK_LMENU] = 0;
  SetKeyboardState(keys);
}

class TextFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    seen.clear();
    hideOnEnd = false;
    ASSERT_TRUE(window_);
    editor_ = Editor(Field());
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    HoldCtrl(false);
    hideOnEnd = false;
  }

  BuiltWindow window_{kTextWindow};
  HWND editor_ = nullptr;
};

// ---- typing ---------------------------------------------------------------------

TEST_F(TextFieldTest, WhatIsTypedIsTheTextWithEnterBreakingTheLine) {
  Type(editor_, L"ab");
  Type(editor_, L"\r");  // Enter
  Type(editor_, L"中文");
  Type(editor_, L"\t");  // the Tab key types nothing
  EXPECT_EQ(Field().Text(), L"ab\n中文");
  Field().Clear();
  EXPECT_EQ(Field().Text(), L"");
  EXPECT_TRUE(seen.empty()) << seen.front();
}

// ---- keys through the program's own message loop ---------------------------------

TEST_F(TextFieldTest, EscAndCtrlEnterInTheFieldAreTheFieldsAndNeverCloseTheWindow) {
  const struct {
    const char* what;
    bool onBoard;
    bool ctrl;
    WPARAM key;
    std::vector<std::string> log;  // the window's loop always ends with a close request
  } kCases[] = {
      {"Esc in the field drops the text, the window stays", false, false, VK_ESCAPE,
       {"dropped", "closing ab"}},
      {"Ctrl+Enter ends the text without a new line", false, true, VK_RETURN,
       {"ended ab", "closing ab"}},
      {"Enter makes a new line", false, false, VK_RETURN, {"closing ab\n"}},
      {"Esc on the board still closes the window", true, false, VK_ESCAPE, {"closing ab"}},
  };
  window_.Show();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    seen.clear();
    // Each case its own window: the one of the fixture ends with the first.
    rt::Window* w = rt::Loaded(kTextWindow);
    if (!w) w = rt::BuildWindow(kTextWindow);
    ASSERT_NE(w, nullptr);
    const HWND editor = Editor(w->Get<rt::TextField>(L"field"));
    Type(editor, L"ab");
    HoldCtrl(c.ctrl);
    // With its scan code, as the keyboard sends it, so that it turns into its character.
    const UINT scanCode = MapVirtualKeyW(static_cast<UINT>(c.key), MAPVK_VK_TO_VSC);
    const LPARAM repeatAndScanCode = 1 | (static_cast<LPARAM>(scanCode) << 16);
    PostMessageW(c.onBoard ? w->Find(L"board")->native().value : editor, WM_KEYDOWN, c.key,
                 repeatAndScanCode);
    CloseAfterWhatIsQueued(w->native().value);
    rt::RunMessageLoop();
    HoldCtrl(false);
    Pump();
    EXPECT_EQ(seen, c.log);
    EXPECT_EQ(rt::Loaded(kTextWindow), nullptr);
  }
}

// ---- the focus ---------------------------------------------------------------------

TEST_F(TextFieldTest, TheFocusMovingOnWithinTheProgramEndsTheTextOnce) {
  window_.Show();
  const HWND board = window_.unit(L"board");
  Type(editor_, L"ab");

  Field().Focus();
  EXPECT_EQ(GetFocus(), editor_);
  SetFocus(nullptr);  // as when another program takes the keyboard
  EXPECT_TRUE(seen.empty()) << "nothing of the program took the focus";

  Field().Focus();
  SetFocus(board);
  EXPECT_EQ(seen, std::vector<std::string>{"left ab"});

  // A press on the board takes the focus first: the text has ended before
  // the press is handled. The handler hides the field, which is no second end.
  seen.clear();
  hideOnEnd = true;
  Field().Focus();
  SendMessageW(board, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(200, 150));
  SendMessageW(board, WM_LBUTTONUP, 0, MAKELPARAM(200, 150));
  EXPECT_EQ(seen, (std::vector<std::string>{"left ab", "press"}));
  EXPECT_EQ(GetFocus(), board);

  // Hiding the field that holds the focus moves the focus on: that is no
  // second end either.
  seen.clear();
  Field().SetVisible(true);
  Field().Focus();
  HoldCtrl(true);
  SendMessageW(editor_, WM_KEYDOWN, VK_RETURN, 1);
  EXPECT_EQ(seen, std::vector<std::string>{"ended ab"});
  EXPECT_NE(GetFocus(), editor_);
}

TEST_F(TextFieldTest, TheWindowGivesTheFocusBackToTheFieldWhenItIsActiveAgain) {
  window_.Show();
  Field().Focus();
  ASSERT_EQ(GetFocus(), editor_);
  // What the window hears when another program becomes active, and again
  // when the user comes back to it.
  SendMessageW(window_.hwnd(), WM_ACTIVATE, WA_INACTIVE, 0);
  SetFocus(nullptr);
  SetFocus(window_.hwnd());
  EXPECT_EQ(GetFocus(), editor_);
  EXPECT_TRUE(seen.empty()) << seen.front();
}

// ---- its size ---------------------------------------------------------------------

TEST_F(TextFieldTest, GrowsWithItsTextAndShowsAllOfItUnscrolled) {
  const TEXTMETRICW metrics = MetricsOf(editor_);
  const core::PointRecord origin = Field().TextOrigin();
  const core::Rect empty = RectInParent(Field().native().value);
  EXPECT_EQ(empty.height, metrics.tmHeight) << "one line";
  EXPECT_GE(empty.width, origin.x + metrics.tmAveCharWidth) << "room for one character";

  const std::wstring typed = L"A longer line, 中文 too";
  int lastWidth = empty.width;
  for (std::size_t i = 0; i < typed.size(); ++i) {
    Type(editor_, typed.substr(i, 1));
    EXPECT_GE(Field().width(), lastWidth) << "after " << i + 1 << " characters";
    lastWidth = Field().width();
  }
  Type(editor_, L"\rb");
  const int length = static_cast<int>(typed.size()) + 3;  // and "\r\nb"
  const core::Rect grown = RectInParent(Field().native().value);
  EXPECT_EQ(grown.height, 2 * metrics.tmHeight) << "two lines";
  EXPECT_EQ(Field().width(), grown.width);

  // Every character where the field shows it, the first at the text origin.
  const POINT first = PositionOf(editor_, 0);
  EXPECT_EQ(first.x, origin.x);
  EXPECT_EQ(first.y, origin.y);
  for (int i = 0; i < length; ++i) {
    const POINT p = PositionOf(editor_, i);
    EXPECT_TRUE(p.x >= 0 && p.x < grown.width && p.y >= 0 && p.y < grown.height)
        << "character " << i << " at " << p.x << ", " << p.y;
  }
  // The end of the long line, where the caret goes, is inside too.
  HDC dc = GetDC(editor_);
  const HGDIOBJ old = SelectObject(dc, FontOf(editor_));
  SIZE lastCharacter{};
  GetTextExtentPoint32W(dc, &typed.back(), 1, &lastCharacter);
  SelectObject(dc, old);
  ReleaseDC(editor_, dc);
  EXPECT_LE(PositionOf(editor_, static_cast<int>(typed.size()) - 1).x + lastCharacter.cx,
            grown.width);

  Field().Clear();
  EXPECT_EQ(RectInParent(Field().native().value), empty) << "shrinks again";
}

TEST_F(TextFieldTest, StaysWithinItsParentAndTakesTheSizeOfANewCharacterHeight) {
  Field().SetLeft(kBoardWidth - 40);
  Type(editor_, L"far more text than forty pixels hold");
  core::Rect r = RectInParent(Field().native().value);
  EXPECT_EQ(r.right(), kBoardWidth);

  // Placed at the parent's right or bottom edge, it moves in just enough to
  // show every character it holds.
  const int line = MetricsOf(editor_).tmHeight;
  const struct {
    const char* what;
    int left, top;
    const wchar_t* typed;
  } kEdges[] = {
      {"at the right edge", kBoardWidth - 2, 50, L"中x"},
      {"at the bottom edge", 100, kBoardHeight - 5, L"a\rb\rc"},
      {"in the bottom right corner", kBoardWidth, kBoardHeight, L"a\rb"},
  };
  for (const auto& edge : kEdges) {
    SCOPED_TRACE(edge.what);
    Field().Clear();
    Field().SetLeft(edge.left);
    Field().SetTop(edge.top);
    Type(editor_, edge.typed);
    r = RectInParent(Field().native().value);
    EXPECT_TRUE(r.left >= 0 && r.top >= 0 && r.right() <= kBoardWidth && r.bottom() <= kBoardHeight)
        << r.left << ", " << r.top << ", " << r.width << " x " << r.height;
    EXPECT_EQ(r.left, Field().left());
    EXPECT_EQ(r.top, Field().top());
    const std::wstring text = Field().Text();
    const int lines = static_cast<int>(std::count(text.begin(), text.end(), L'\n')) + 1;
    EXPECT_EQ(r.height, lines * line);
    EXPECT_EQ(PositionOf(editor_, 0).y, Field().TextOrigin().y) << "the first line in sight";
    const core::marks::CoverageMask mask = rt::TextCoverage(text, kCharacterHeight);
    EXPECT_LE(Field().TextOrigin().x + mask.width, r.width + 1) << "every character in sight";
  }

  Field().SetLeft(10);
  Field().SetTop(10);
  Field().Clear();
  const int smallLine = MetricsOf(editor_).tmHeight;
  Field().SetCharacterHeight(2 * kCharacterHeight);
  const int bigLine = MetricsOf(editor_).tmHeight;
  EXPECT_GT(bigLine, smallLine + kCharacterHeight / 2);
  EXPECT_EQ(RectInParent(Field().native().value).height, bigLine);
}

// ---- its text and the mask of the text ----------------------------------------------

int Covered(const core::marks::CoverageMask& mask) {
  return static_cast<int>(std::count_if(mask.coverage.begin(), mask.coverage.end(),
                                        [](std::uint8_t c) { return c > 0; }));
}
std::uint8_t At(const core::marks::CoverageMask& mask, int x, int y) {
  return mask.coverage[static_cast<std::size_t>(y) * mask.width + x];
}

TEST(TextCoverageTest, ALetterIsCoveredInsideWithGreyEdgesAndNothingAtTheCorners) {
  const core::marks::CoverageMask a = rt::TextCoverage(L"A", 24);
  ASSERT_GT(a.width, 0);
  ASSERT_EQ(a.coverage.size(), static_cast<std::size_t>(a.width) * a.height);
  EXPECT_GE(a.height, 24);
  EXPECT_LT(a.height, 2 * 24);
  EXPECT_LT(a.width, 2 * 24);
  const std::uint8_t most = *std::max_element(a.coverage.begin(), a.coverage.end());
  EXPECT_GT(most, 200) << "the stem is covered";
  EXPECT_TRUE(std::any_of(a.coverage.begin(), a.coverage.end(),
                          [](std::uint8_t c) { return c > 0 && c < 200; }))
      << "anti-aliased, not one level";
  for (const auto& [x, y] : {std::pair{0, 0}, {a.width - 1, 0}, {0, a.height - 1},
                            {a.width - 1, a.height - 1}}) {
    EXPECT_EQ(At(a, x, y), 0) << x << ", " << y;
  }
}

TEST(TextCoverageTest, EachLineIsOneLineHeightBelowTheLast) {
  const core::marks::CoverageMask one = rt::TextCoverage(L"a", 24);
  const core::marks::CoverageMask two = rt::TextCoverage(L"a\nb", 24);
  EXPECT_EQ(two.height, 2 * one.height);
  // "a" on the first line exactly as alone.
  ASSERT_GE(two.width, one.width);
  for (int y = 0; y < one.height; ++y) {
    for (int x = 0; x < one.width; ++x) ASSERT_EQ(At(two, x, y), At(one, x, y)) << x << ", " << y;
  }
  EXPECT_GT(Covered(two), Covered(one)) << "and the b below";
  const core::marks::CoverageMask windowsBreak = rt::TextCoverage(L"a\r\nb", 24);
  EXPECT_EQ(windowsBreak.width, two.width);
  EXPECT_EQ(windowsBreak.coverage, two.coverage);

  EXPECT_EQ(rt::TextCoverage(L"", 24).coverage.size(), 0u);
}

TEST(TextCoverageTest, ChineseCharactersAreDrawnWithGlyphsOfTheirOwn) {
  SCOPED_TRACE("face " + Utf8(rt::TypedTextFace()));
  const core::marks::CoverageMask zhong = rt::TextCoverage(L"中", 24);
  const core::marks::CoverageMask wen = rt::TextCoverage(L"文", 24);
  // A character no face has: a font draws its one empty box, or nothing.
  const core::marks::CoverageMask none = rt::TextCoverage(L"\xE000", 24);
  EXPECT_GT(Covered(zhong), 24 * 24 / 8) << "strokes across the whole square";
  EXPECT_GT(Covered(wen), 24 * 24 / 8);
  EXPECT_NE(zhong.coverage, wen.coverage);
  EXPECT_NE(zhong.coverage, none.coverage);
  EXPECT_NE(wen.coverage, none.coverage);
  const core::marks::CoverageMask both = rt::TextCoverage(L"中文", 24);
  EXPECT_GT(Covered(both), Covered(zhong) + Covered(wen) / 2);
}

// How what the field shows compares with the mask painted in `colour` over
// the field's black background, placed at the text origin.
struct Comparison {
  int inked = 0;      // pixels the field shows not black
  int differing = 0;  // pixels further than a little anti-aliasing from the mask's
  bool fits = false;  // the whole mask lies inside the field
};
Comparison CompareWithMask(HWND editor, core::PointRecord origin,
                           const core::marks::CoverageMask& mask, core::Pixel colour) {
  const core::Image shown = wt::ReadWindow(editor);
  Comparison result;
  result.fits = mask.width > 0 && origin.x + mask.width <= shown.width + 1 &&
                origin.y + mask.height <= shown.height;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const int mx = x - origin.x, my = y - origin.y;
      const bool inMask = mx >= 0 && my >= 0 && mx < mask.width && my < mask.height;
      const int coverage = inMask ? At(mask, mx, my) : 0;
      const core::Pixel p = shown.at(x, y);
      result.inked += p != kBlack;
      const auto off = [&](int channel, int got) {
        return std::abs(got - (channel * coverage + 127) / 255) > 8;
      };
      if (off(core::RedOf(colour), core::RedOf(p)) ||
          off(core::GreenOf(colour), core::GreenOf(p)) ||
          off(core::BlueOf(colour), core::BlueOf(p))) {
        ++result.differing;
      }
    }
  }
  return result;
}

// Puts the text on the clipboard and pastes it into the field, as Ctrl+V does.
void Paste(HWND editor, std::wstring_view text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  std::copy(text.begin(), text.end(), chars);
  chars[text.size()] = L'\0';
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
  SendMessageW(editor, WM_PASTE, 0, 0);
}

TEST_F(TextFieldTest, TheMaskOfItsTextPlacedAtTheTextOriginIsWhatTheFieldShows) {
  // White on black, not focused (no caret): the field's green channel is the coverage.
  window_.Show();
  SetFocus(window_.unit(L"board"));
  seen.clear();
  Type(editor_, L"Ag 文字\r中q");
  const core::marks::CoverageMask mask = rt::TextCoverage(Field().Text(), kCharacterHeight);
  UpdateWindow(editor_);
  Pump();
  const Comparison c = CompareWithMask(editor_, Field().TextOrigin(), mask, kWhite);
  EXPECT_TRUE(c.fits);
  EXPECT_GT(c.inked, 100) << "the field shows the text";
  EXPECT_EQ(c.differing, 0);
}

TEST_F(TextFieldTest, APastedTabStaysAndTheMarkDrawsWhatFollowsItWhereTheFieldShowsIt) {
  window_.Show();
  SetFocus(window_.unit(L"board"));
  const struct {
    const wchar_t* pasted;
    const wchar_t* text;
  } kCases[] = {
      {L"col1\tcol2", L"col1\tcol2"},
      {L"\tindented", L"\tindented"},
      {L"a\t\tb", L"a\t\tb"},
      {L"a first piece past one stop\tz", L"a first piece past one stop\tz"},
      {L"中文\t字\r\nx\ty\tq", L"中文\t字\nx\ty\tq"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Utf8(c.pasted));
    Field().Clear();
    Paste(editor_, c.pasted);
    ASSERT_EQ(Field().Text(), c.text);
    const core::marks::CoverageMask mask = rt::TextCoverage(Field().Text(), kCharacterHeight);
    UpdateWindow(editor_);
    Pump();
    const Comparison shown = CompareWithMask(editor_, Field().TextOrigin(), mask, kWhite);
    EXPECT_TRUE(shown.fits) << "the field grew to the tab stop and past it";
    EXPECT_GT(shown.inked, 30);
    EXPECT_EQ(shown.differing, 0);
  }
  // "col2" starts at a tab stop, well right of "col1": the tab is not lost.
  Field().Clear();
  Paste(editor_, L"col1\tcol2");
  HDC dc = GetDC(editor_);
  const HGDIOBJ old = SelectObject(dc, FontOf(editor_));
  SIZE col1{}, space{};
  GetTextExtentPoint32W(dc, L"col1", 4, &col1);
  GetTextExtentPoint32W(dc, L" ", 1, &space);
  const int spacing = rt::TabSpacing(dc);
  SelectObject(dc, old);
  ReleaseDC(editor_, dc);
  const int col2 = PositionOf(editor_, 5).x - Field().TextOrigin().x;
  EXPECT_GT(col2, col1.cx + space.cx);
  EXPECT_EQ(col2 % spacing, 0) << col2;
  EXPECT_GE(spacing, 4 * MetricsOf(editor_).tmAveCharWidth) << "stops some characters apart";
}

TEST_F(TextFieldTest, ALineReachingTheParentsRightEdgeWrapsThereAndNoTextLeavesTheField) {
  window_.Show();
  SetFocus(window_.unit(L"board"));
  Field().SetLeft(60);
  const std::wstring typed = L"one two three four five six seven eight nine ten eleven twelve";
  const core::PointRecord origin = Field().TextOrigin();
  for (std::size_t n = 1; n <= typed.size(); ++n) {
    Type(editor_, typed.substr(n - 1, 1));
    SCOPED_TRACE(std::to_string(n) + " characters");
    const core::Rect r = RectInParent(Field().native().value);
    ASSERT_LE(r.right(), kBoardWidth);
    const POINT first = PositionOf(editor_, 0);
    ASSERT_EQ(first.x, origin.x) << "the start stays where the text starts";
    ASSERT_EQ(first.y, origin.y);
    for (std::size_t i = 0; i < n; ++i) {
      const POINT p = PositionOf(editor_, static_cast<int>(i));
      ASSERT_TRUE(p.x >= 0 && p.x < r.width && p.y >= 0 && p.y < r.height)
          << "character " << i << " at " << p.x << ", " << p.y;
    }
  }
  const TEXTMETRICW metrics = MetricsOf(editor_);
  const core::Rect grown = RectInParent(Field().native().value);
  const int lines = static_cast<int>(SendMessageW(editor_, EM_GETLINECOUNT, 0, 0));
  EXPECT_EQ(grown.right(), kBoardWidth) << "as wide as the parent lets it be";
  EXPECT_GE(lines, 2);
  EXPECT_EQ(grown.height, lines * metrics.tmHeight);

  // The text breaks where the field wrapped it, and the mark is what the field shows.
  const std::wstring text = Field().Text();
  EXPECT_EQ(std::count(text.begin(), text.end(), L'\n'), lines - 1);
  std::wstring joined = text;
  std::replace(joined.begin(), joined.end(), L'\n', L' ');
  std::wstring spaced;  // a wrap may keep its space at the line's end
  for (const wchar_t c : joined) {
    if (c != L' ' || spaced.empty() || spaced.back() != L' ') spaced += c;
  }
  EXPECT_EQ(spaced, typed);
  const core::marks::CoverageMask mask = rt::TextCoverage(text, kCharacterHeight);
  UpdateWindow(editor_);
  Pump();
  const Comparison c = CompareWithMask(editor_, origin, mask, kWhite);
  EXPECT_TRUE(c.fits);
  EXPECT_EQ(c.differing, 0);

  Field().Clear();
  EXPECT_EQ(RectInParent(Field().native().value).height, metrics.tmHeight) << "one line again";
}

TEST_F(TextFieldTest, ANewColourAndCharacterHeightShowAtOnceOnTheOpenFieldAsTheMarkWillBe) {
  window_.Show();
  const HWND board = window_.unit(L"board");
  Field().SetLeft(40);
  Field().SetTop(30);
  Paste(editor_, L"Ag\t文字\r\n中q");
  SendMessageW(editor_, EM_SETSEL, 1, 4);  // "g", the tab and "文" chosen
  const core::PointRecord origin = Field().TextOrigin();
  const core::PointRecord start{Field().left() + origin.x, Field().top() + origin.y};
  const struct {
    core::Pixel colour;
    int height;
  } kChanges[] = {
      {core::Rgb(0, 176, 80), 32}, {core::Rgb(255, 0, 0), 14}, {core::Rgb(0, 112, 255), 14},
      {core::Rgb(255, 255, 0), kCharacterHeight},
  };
  for (const auto& change : kChanges) {
    SCOPED_TRACE(std::to_string(change.height) + " px");
    // Not focused, so that no caret or chosen text shows; read at once, the
    // field painted before the calls return.
    SetFocus(board);
    Pump();
    Field().SetColour(change.colour);
    Field().SetCharacterHeight(change.height);
    const core::PointRecord now = Field().TextOrigin();
    const core::marks::CoverageMask mask = rt::TextCoverage(Field().Text(), change.height);
    const Comparison c = CompareWithMask(editor_, now, mask, change.colour);
    EXPECT_TRUE(c.fits);
    EXPECT_GT(c.inked, 40);
    EXPECT_EQ(c.differing, 0);

    // The text starts where it started; the field fits the new size.
    EXPECT_EQ(Field().left() + now.x, start.x);
    EXPECT_EQ(Field().top() + now.y, start.y);
    EXPECT_EQ(Field().height(), 2 * MetricsOf(editor_).tmHeight);
    EXPECT_EQ(mask.height, Field().height());
    EXPECT_EQ(Field().Text(), L"Ag\t文字\n中q");

    // The chosen text and the caret where they were.
    DWORD from = 0, to = 0;
    SendMessageW(editor_, EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 1u);
    EXPECT_EQ(to, 4u);
    Field().Focus();
    POINT caret{};
    GetCaretPos(&caret);
    EXPECT_EQ(caret.x, PositionOf(editor_, 4).x);
    EXPECT_EQ(caret.y, PositionOf(editor_, 4).y);
  }
}

// ---- the template check --------------------------------------------------------------

TEST(TextFieldTemplate, AFieldWithoutACharacterHeightIsRefused) {
  for (const int height : {0, -3}) {
    const rt::UnitTemplate units[] = {{L"field", L"", {0, 0, 10, 10}, true, true, Pointer::Arrow,
                                       rt::TextFieldSettings{height, kBlack, kWhite}}};
    const rt::WindowTemplate t{.name = L"field", .rect = {0, 0, 50, 50}, .settings = {},
                               .units = units, .bindings = {}};
    EXPECT_FALSE(rt::TemplateIsSound(t)) << height;
  }
  EXPECT_TRUE(rt::TemplateIsSound(kTextWindow));
}

// ---- the text pointer ------------------------------------------------------------------

TEST_F(TextFieldTest, ABoardSetToTheTextPointerShowsTheSystemsIBeam) {
  const HWND board = window_.unit(L"board");
  SetCursor(nullptr);
  SendMessageW(board, WM_SETCURSOR, reinterpret_cast<WPARAM>(board),
               MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM));
}

}  // namespace
