#include "output/save_selection.h"

#include "capture/capture_window.h"
#include "notice/notice_window.h"
#include "output/cut_out.h"
#include "runtime/file_replace.h"
#include "runtime/runtime.h"

void SaveSelectionToFile(std::wstring_view path) {
  const bool stored = [&] {
    CutOutSelection();
    // Written as it is made, a piece at a time: no copy of the whole picture.
    core::PictureByteStream picture = 画板_副().kept().PictureStream();
    return rt::WriteFileReplacing(path, [&] { return picture.Next(); });
  }();
  const NoticeOutcome outcome = stored ? NoticeOutcome::Stored : NoticeOutcome::SaveFailed;
  ShowNoticeThenEnd(path, outcome);
}
