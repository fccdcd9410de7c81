#include "output/save_selection.h"

#include "notice/notice_window.h"
#include "output/cut_out.h"
#include "output/picture_file.h"
#include "runtime/runtime.h"

void SaveSelectionToFile(std::wstring_view path) {
  const bool stored = [&] {
    const core::PictureBytes picture = CutOutSelection();
    return WritePictureFile(path, picture);
  }();
  const NoticeOutcome outcome = stored ? NoticeOutcome::Stored : NoticeOutcome::SaveFailed;
  ShowNoticeThenEnd(path, outcome);
}
