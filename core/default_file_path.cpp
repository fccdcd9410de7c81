/*
 * Builds the default save path from a folder and a time, and derives numbered variants of a path
 * by text alone, without looking at the disk.
 */
#include "core/default_file_path.h"

namespace core {

std::wstring DateTimeText(const DateTime& t) {
  std::wstring text = std::to_wstring(t.year) + L"年" + std::to_wstring(t.month) + L"月" +
                      std::to_wstring(t.day) + L"日";
  // The smallest field that is not zero decides how much is written, so zeros before it stay:
  // 9:00:12 gives "9时0分12秒", while 9:00:00 gives "9时".
  if (t.second != 0) {
    text += std::to_wstring(t.hour) + L"时" + std::to_wstring(t.minute) + L"分" +
            std::to_wstring(t.second) + L"秒";
  } else if (t.minute != 0) {
    text += std::to_wstring(t.hour) + L"时" + std::to_wstring(t.minute) + L"分";
  } else if (t.hour != 0) {
    text += std::to_wstring(t.hour) + L"时";
  }
  return text;
}

std::wstring DefaultFilePathIn(std::wstring_view folder, const DateTime& now) {
  std::wstring path(folder);
  if (path.empty() || path.back() != L'\\') path += L'\\';
  return path + DateTimeText(now) + L".jpg";
}

std::wstring NumberedFilePath(std::wstring_view path, int n) {
  std::wstring numbered(path);
  if (n < 2) return numbered;
  const std::size_t partStart = numbered.find_last_of(L"\\/") + 1;  // npos + 1 is 0
  const std::size_t dot = numbered.find_last_of(L'.');
  // A dot in a folder name does not count: in "D:\a.b\c" the part starts at 7 and the dot is at 4,
  // giving "D:\a.b\c (2)".
  const std::size_t at = dot != std::wstring::npos && dot > partStart ? dot : numbered.size();
  return numbered.insert(at, L" (" + std::to_wstring(n) + L")");
}

}  // namespace core
