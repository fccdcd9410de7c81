#include "output/save_selection.h"

#include "runtime/file_replace.h"

Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path) {
  // Written as it is made, a piece at a time: no copy of the whole picture.
  core::PictureByteStream picture = cutOut.kept().PictureStream();
  const bool stored = rt::WriteFileReplacing(path, [&] { return picture.Next(); });
  return {stored ? OutcomeKind::Stored : OutcomeKind::SaveFailed, std::wstring(path)};
}
