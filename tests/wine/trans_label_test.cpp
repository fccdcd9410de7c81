// The text label under Wine, in process: every character of its caption is
// drawn with a glyph of its own, also when the asked-for face is missing and
// the face the system maps it to lacks some of them; an installed face that
// has them all is the one the label draws with.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/runtime.h"
#include "tests/wine/win_test_support.h"

namespace {

using rt::Pointer;
using wt::BuiltWindow;

constexpr int kAnsiCharset = 0;
constexpr int kGb2312Charset = 134;
constexpr int kWidth = 240, kHeight = 32, kCharacterHeight = 16;
constexpr core::Pixel kRed = core::Rgb(255, 0, 0);

constexpr rt::TransLabelSettings Asking(std::wstring_view face, int charset) {
  return {L"", kRed, face, kCharacterHeight, charset};
}

// No system has a face by the name "宋体" and no other under Wine: the system
// maps it to a face of the character set, which need not have Latin letters
// (GB2312) or Chinese characters (the Western set) at all.
const rt::UnitTemplate kLabelUnits[] = {
    {L"missing face, GB2312", L"", {0, 0, kWidth, kHeight}, true, false, Pointer::Arrow,
     Asking(L"宋体", kGb2312Charset)},
    {L"missing face, Western", L"", {0, 0, kWidth, kHeight}, true, false, Pointer::Arrow,
     Asking(L"宋体", kAnsiCharset)},
    {L"WenQuanYi Zen Hei", L"", {0, 0, kWidth, kHeight}, true, false, Pointer::Arrow,
     Asking(L"WenQuanYi Zen Hei", kGb2312Charset)},
    {L"WenQuanYi Zen Hei Mono", L"", {0, 0, kWidth, kHeight}, true, false, Pointer::Arrow,
     Asking(L"WenQuanYi Zen Hei Mono", kGb2312Charset)},
};
const rt::WindowTemplate kLabelWindow{
    .name = L"labels", .rect = {0, 0, kWidth, kHeight}, .settings = {}, .units = kLabelUnits,
    .bindings = {}};

// Latin letters, digits, punctuation and Chinese characters, as in a notice.
constexpr wchar_t kCaption[] = L"图片储存路径：C:\\users\\Desktop\\2026年12月18日.jpg";

// What `draw` puts on a white board of the label's size.
template <class Draw>
core::Image OnWhite(Draw draw) {
  const HDC screen = GetDC(nullptr);
  const HDC dc = CreateCompatibleDC(screen);
  const HBITMAP board = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  const HGDIOBJ old = SelectObject(dc, board);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  draw(dc);
  SelectObject(dc, old);
  DeleteDC(dc);
  core::Image image = wt::ReadBitmap(board);
  DeleteObject(board);
  return image;
}

core::Image Drawn(const rt::TransLabel& label) {
  return OnWhite([&](HDC dc) { label.PaintOnto(dc); });
}

std::string Utf8(std::wstring_view text) {
  std::string out(text.size() * 4, '\0');
  out.resize(WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                 out.data(), static_cast<int>(out.size()), nullptr, nullptr));
  return out;
}

TEST(TransLabelTest, EveryCharacterIsDrawnWithAGlyphOfItsOwnWhenTheAskedForFaceIsMissing) {
  BuiltWindow w(kLabelWindow);
  ASSERT_TRUE(w);
  for (const wchar_t* name : {L"missing face, GB2312", L"missing face, Western"}) {
    SCOPED_TRACE(Utf8(name));
    auto& label = w->Get<rt::TransLabel>(name);
    // A font draws the same empty box for every character it lacks.
    std::map<std::vector<core::Pixel>, std::wstring> drawnAs;
    for (const wchar_t c : std::wstring_view(kCaption)) {
      label.SetCaption(std::wstring(1, c));
      const core::Image image = Drawn(label);
      std::wstring& same = drawnAs[image.pixels];
      if (same.find(c) == std::wstring::npos) same += c;
    }
    for (const auto& [pixels, characters] : drawnAs) {
      EXPECT_EQ(characters.size(), 1u) << "drawn alike: " << Utf8(characters);
    }
  }
}

TEST(TransLabelTest, AFaceThatHasEveryCharacterOfTheCaptionIsTheOneDrawnWith) {
  BuiltWindow w(kLabelWindow);
  ASSERT_TRUE(w);
  std::map<std::wstring, core::Image> drawnByTheFace;
  for (const std::wstring face : {L"WenQuanYi Zen Hei", L"WenQuanYi Zen Hei Mono"}) {
    SCOPED_TRACE(Utf8(face));
    const HFONT font = CreateFontW(-kCharacterHeight, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                                   kGb2312Charset, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                   DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    wchar_t selected[LF_FACESIZE] = L"";
    const core::Image expected = OnWhite([&](HDC dc) {
      const HGDIOBJ old = SelectObject(dc, font);
      GetTextFaceW(dc, LF_FACESIZE, selected);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(255, 0, 0));
      RECT r{0, 0, kWidth, kHeight};
      DrawTextW(dc, kCaption, -1, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      SelectObject(dc, old);
    });
    DeleteObject(font);
    ASSERT_EQ(std::wstring(selected), face) << "the set-up installs this face";

    auto& label = w->Get<rt::TransLabel>(face);
    label.SetCaption(kCaption);
    EXPECT_EQ(wt::FirstDifference(Drawn(label), expected), "same");
    drawnByTheFace[face] = expected;
  }
  // Otherwise one face in place of the other would go unseen.
  EXPECT_NE(wt::FirstDifference(drawnByTheFace[L"WenQuanYi Zen Hei"],
                                drawnByTheFace[L"WenQuanYi Zen Hei Mono"]),
            "same");
}

}  // namespace
