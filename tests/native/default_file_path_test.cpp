// The default picture name: the date and time in Chinese date notation.
#include "core/default_file_path.h"

#include <gtest/gtest.h>

#include <string>

namespace core {
namespace {

// wstrings print as escapes in failures; the UTF-8 form is readable.
std::string Readable(const std::wstring& text) {
  std::string out;
  for (wchar_t w : text) {
    const auto c = static_cast<char32_t>(w);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

TEST(DefaultFilePathIn, NamesThePictureByTheTimeLeavingOutTrailingZeroFields) {
  const std::wstring folder = L"C:\\Users\\u\\Desktop\\";
  const struct {
    DateTime now;
    const wchar_t* name;
  } cases[] = {
      {{2024, 3, 5, 9, 7, 12}, L"2024年3月5日9时7分12秒.jpg"},
      {{2024, 3, 5, 9, 7, 0}, L"2024年3月5日9时7分.jpg"},
      {{2024, 3, 5, 10, 0, 5}, L"2024年3月5日10时0分5秒.jpg"},
      {{2024, 3, 5, 10, 0, 0}, L"2024年3月5日10时.jpg"},
      {{2024, 3, 5, 0, 5, 0}, L"2024年3月5日0时5分.jpg"},
      {{2024, 3, 5, 0, 0, 7}, L"2024年3月5日0时0分7秒.jpg"},
      {{2024, 12, 31, 0, 0, 0}, L"2024年12月31日.jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Readable(DefaultFilePathIn(folder, c.now)), Readable(folder + c.name));
  }
}

TEST(DefaultFilePathIn, PutsExactlyOneBackslashBetweenFolderAndName) {
  const DateTime now{2024, 12, 31, 0, 0, 0};
  const std::wstring name = L"2024年12月31日.jpg";
  const struct {
    const wchar_t* folder;
    std::wstring path;
  } cases[] = {
      {L"C:\\Users\\u\\Desktop", L"C:\\Users\\u\\Desktop\\" + name},
      {L"C:\\Users\\u\\Desktop\\", L"C:\\Users\\u\\Desktop\\" + name},
      {L"C:\\", L"C:\\" + name},
      {L"", L"\\" + name},
      // Only the last character counts; in UTF-16 no CJK character has a 0x5C unit in it.
      {L"C:\\桌面", L"C:\\桌面\\" + name},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Readable(DefaultFilePathIn(c.folder, now)), Readable(c.path))
        << "folder " << Readable(c.folder);
  }
}

TEST(NumberedFilePath, PutsTheNumberBeforeTheExtensionOfTheLastPart) {
  const struct {
    std::wstring path;
    int n;
    std::wstring numbered;
  } cases[] = {
      {L"C:\\D\\2024年3月5日9时7分12秒.jpg", 1, L"C:\\D\\2024年3月5日9时7分12秒.jpg"},
      {L"C:\\D\\2024年3月5日9时7分12秒.jpg", 2, L"C:\\D\\2024年3月5日9时7分12秒 (2).jpg"},
      {L"C:\\D\\a.jpg", 10, L"C:\\D\\a (10).jpg"},
      {L"C:\\D\\a.b.jpg", 3, L"C:\\D\\a.b (3).jpg"},
      // A dot in a folder's name is no extension, nor is a leading one.
      {L"C:\\v1.2\\name", 2, L"C:\\v1.2\\name (2)"},
      {L"C:/v1.2/name", 2, L"C:/v1.2/name (2)"},
      {L"C:\\D\\.jpg", 2, L"C:\\D\\.jpg (2)"},
      {L"a.jpg", 2, L"a (2).jpg"},
      {L"\\a.jpg", 2, L"\\a (2).jpg"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Readable(NumberedFilePath(c.path, c.n)), Readable(c.numbered))
        << Readable(c.path) << ", " << c.n;
  }
}

}  // namespace
}  // namespace core
