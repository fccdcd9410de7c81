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

}  // namespace core
