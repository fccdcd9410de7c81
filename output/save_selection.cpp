#include "output/save_selection.h"

#include <string>

#include "core/helper_thread.h"
#include "core/pieces_ahead.h"
#include "runtime/file_replace.h"

namespace {

// Made ahead of the first save and kept to the end: never destroyed, so that
// the program's end never waits for it.
core::HelperThread& SaveHelper() {
  static core::HelperThread* helper = new core::HelperThread;
  return *helper;
}

}  // namespace

void PrepareSaves() { SaveHelper(); }

Outcome SavePictureToFile(const rt::DrawPanel& cutOut, std::wstring_view path, SaveTarget target) {
  // Written as it is made, a piece at a time: no copy of the whole picture.
  // The next piece is packed on a second core while the file takes one.
  core::PictureByteStream picture = cutOut.kept().PictureStream();
  core::PiecesAhead ahead([&] { return picture.Next(); }, &SaveHelper());
  const rt::BytePieces pieces = [&] { return ahead.Next(); };
  const std::wstring stored = target == SaveTarget::DefaultName
                                  ? rt::WriteFileAsNew(path, pieces)
                                  : (rt::WriteFileReplacing(path, pieces) ? std::wstring(path)
                                                                          : std::wstring());
  if (stored.empty()) return {OutcomeKind::SaveFailed, std::wstring(path)};
  return {OutcomeKind::Stored, stored};
}
