#pragma once
// The default picture name: the local date and time in Chinese date notation.
#include <string>
#include <string_view>

namespace core {

struct DateTime {
  int year = 0;
  int month = 1;   // from 1
  int day = 1;
  int hour = 0;    // 0 to 23
  int minute = 0;
  int second = 0;
};

// "2024年3月5日9时7分12秒"; trailing zero fields of the time are left out.
std::wstring DateTimeText(const DateTime& t);

// folder + (a backslash unless folder already ends in one) + the date-time
// text + ".jpg". The extension is only a name: the content is always BMP.
std::wstring DefaultFilePathIn(std::wstring_view folder, const DateTime& now);

// The n-th name to try for a picture whose name may be taken: `path` itself
// for n = 1 (or less), else " (n)" put before the extension of its last part:
// "D:\a.jpg", 2 gives "D:\a (2).jpg". The extension runs from the last dot of
// the last part, unless that dot begins the part; without one, " (n)" ends
// the path.
std::wstring NumberedFilePath(std::wstring_view path, int n);

}  // namespace core
