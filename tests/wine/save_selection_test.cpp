// Which saves are PNG files: the name's ending decides, in any case, and
// nothing else does.
#include "output/save_selection.h"

#include <gtest/gtest.h>

namespace {

TEST(IsPngPath, OnlyANameEndingInPngInAnyCaseIsAPngFile) {
  const struct {
    const wchar_t* path;
    bool png;
  } kCases[] = {
      {L"C:\\Users\\u\\Desktop\\shot.png", true},
      {L"C:\\Users\\u\\Desktop\\SHOT.PNG", true},
      {L"shot.Png", true},
      {L".png", true},
      {L"C:\\pictures.png\\shot.jpg", false},  // a folder's name does not count
      {L"shot.png.jpg", false},
      {L"shot.bmp", false},
      {L"shot.pngx", false},
      {L"shotpng", false},
      {L"png", false},
      {L"", false},
  };
  for (const auto& c : kCases) EXPECT_EQ(IsPngPath(c.path), c.png) << c.path;
}

}  // namespace
