#include "output/save_selection.h"

#include <string>
#include <utility>
#include <vector>

#include "output/cut_out.h"
#include "runtime/file_replace.h"

bool IsPngPath(std::wstring_view path) {
  constexpr std::wstring_view kPng = L".png";
  if (path.size() < kPng.size()) return false;
  const std::wstring_view end = path.substr(path.size() - kPng.size());
  for (std::size_t i = 0; i < kPng.size(); ++i) {
    const wchar_t c = end[i] >= L'A' && end[i] <= L'Z' ? end[i] - L'A' + L'a' : end[i];
    if (c != kPng[i]) return false;
  }
  return true;
}

namespace {

Outcome Write(std::wstring_view path, SaveTarget target, const rt::BytePieces& pieces) {
  const std::wstring stored = target == SaveTarget::DefaultName
                                  ? rt::WriteFileAsNew(path, pieces)
                                  : (rt::WriteFileReplacing(path, pieces) ? std::wstring(path)
                                                                          : std::wstring());
  if (stored.empty()) return {OutcomeKind::SaveFailed, std::wstring(path)};
  return {OutcomeKind::Stored, stored};
}

}  // namespace

Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path, SaveTarget target) {
  if (IsPngPath(path)) {
    // Made whole first, a small part of the picture's size; a PNG the
    // encoder could not make is no file (the writer refuses empty bytes).
    const std::vector<std::uint8_t> png = CutOutPng(cutOut);
    bool given = false;
    return Write(path, target, [&]() -> std::span<const std::uint8_t> {
      return std::exchange(given, true) ? std::span<const std::uint8_t>{} : png;
    });
  }
  // Written as it is made, a piece at a time: no copy of the whole picture.
  core::PictureByteStream picture = cutOut.kept().PictureStream();
  return Write(path, target, [&] { return picture.Next(); });
}
