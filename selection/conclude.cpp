#include "selection/conclude.h"

#include <utility>

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "globals/globals.h"
#include "notice/notice_window.h"
#include "pin/pin.h"
#include "runtime/runtime.h"
#include "selection/capture_state.h"

namespace {

int exitCodeAfterNotice = 0;

void EndAfterNotice() { rt::EndProgram(exitCodeAfterNotice); }

// Once the notice shows, the capture is over and nothing may change its outcome.
void EndCapture() {
  EnterPhase(CapturePhase::Reporting);
  画板().SetVisible(false);
  画板1().SetVisible(false);
  图片框().SetVisible(false);
  CaptureWindow().SetVisible(false);  // hidden, not destroyed
  ReleaseCopyHotkey();
  rt::ReleaseOnlyInstance();  // a new capture may start while the notice fades
}

}  // namespace

void Conclude(const Outcome& outcome) {
  const OutcomeReport& report = ReportOf(outcome.kind);
  EndCapture();
  globals::savedPath = outcome.detail;
  if (outcome.after == AfterNotice::EndProgram) {
    exitCodeAfterNotice = report.exitCode;
    ShowNotice(report.noticeLead, outcome.detail, EndAfterNotice);
    // The notice window was closed before its fade was over.
    rt::EndProgram(report.exitCode);
  }
  // The notice closes itself once faded; the capture window goes after it, and
  // the program ends when the last of its windows has closed.
  rt::SetExitCode(report.exitCode);
  ShowNotice(report.noticeLead, outcome.detail, nullptr);
  CaptureWindow().Close();
}

void ConcludeWithPin(core::Image picture, core::PointRecord at) {
  EndCapture();
  // A pin that cannot be shown loses the picture: the end says so.
  if (!ShowPin(std::move(picture), at)) rt::SetExitCode(1);
  CaptureWindow().Close();
}
