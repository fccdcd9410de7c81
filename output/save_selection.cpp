#include "output/save_selection.h"

#include <string>

#include "runtime/file_replace.h"

Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path, SaveTarget target) {
  // Written as it is made, a piece at a time: no copy of the whole picture.
  core::PictureByteStream picture = cutOut.kept().PictureStream();
  const rt::BytePieces pieces = [&] { return picture.Next(); };
  const std::wstring stored = target == SaveTarget::DefaultName
                                  ? rt::WriteFileAsNew(path, pieces)
                                  : (rt::WriteFileReplacing(path, pieces) ? std::wstring(path)
                                                                          : std::wstring());
  if (stored.empty()) return {OutcomeKind::SaveFailed, std::wstring(path)};
  return {OutcomeKind::Stored, stored};
}
