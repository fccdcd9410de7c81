#include "output/save_selection.h"

#include "notice/notice_window.h"
#include "output/cut_out.h"
#include "runtime/file_replace.h"
#include "runtime/runtime.h"

void SaveSelectionToFile(std::wstring_view path) {
  const bool stored = [&] {
    const core::PictureBytes picture = CutOutSelection();
    return rt::WriteFileReplacing(path, picture);
  }();
  const NoticeOutcome outcome = stored ? NoticeOutcome::Stored : NoticeOutcome::SaveFailed;
  ShowNoticeThenEnd(path, outcome);
}
