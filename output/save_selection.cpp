#include "output/save_selection.h"

#include <string>

#include "capture/capture_window.h"
#include "notice/notice_window.h"
#include "output/cut_out.h"
#include "runtime/file_replace.h"
#include "runtime/runtime.h"

void SaveSelectionToFile(std::wstring_view path, SaveTarget target) {
  const std::wstring stored = [&]() -> std::wstring {
    CutOutSelection();
    // Written as it is made, a piece at a time: no copy of the whole picture.
    core::PictureByteStream picture = 画板_副().kept().PictureStream();
    const rt::BytePieces pieces = [&] { return picture.Next(); };
    if (target == SaveTarget::DefaultName) return rt::WriteFileAsNew(path, pieces);
    return rt::WriteFileReplacing(path, pieces) ? std::wstring(path) : std::wstring();
  }();
  if (stored.empty()) ShowNoticeThenEnd(path, NoticeOutcome::SaveFailed);
  ShowNoticeThenEnd(stored, NoticeOutcome::Stored);
}
