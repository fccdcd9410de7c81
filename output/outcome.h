#pragma once
// What an output did. The output itself only reports it; the command layer
// decides what follows (selection/conclude.h).
#include <string>

// Every outcome, once: the lead of the notice that reports it (the outcome's
// detail follows it) and the exit code of the program's end after it. A
// failure is never announced as a success.
#define OUTPUT_OUTCOMES(X)                                                              \
  X(Stored, L"     图片储存路径：", 0)     /* detail: the path of the file written */   \
  X(SaveFailed, L"     图片保存失败：", 1) /* detail: the path that was not written */  \
  X(Copied, L"     图片储存路径：", 0)     /* detail: the clipboard message */          \
  X(CopyFailed, L"     复制到剪贴板失败", 1)                                         \
  X(ColourCopied, L"     颜色已复制：", 0) /* detail: the colour's text */              \
  X(ColourCopyFailed, L"     颜色复制失败", 1)

#define OUTPUT_OUTCOME_ENUMERATOR(name, lead, exitCode) name,
enum class OutcomeKind { OUTPUT_OUTCOMES(OUTPUT_OUTCOME_ENUMERATOR) };
#undef OUTPUT_OUTCOME_ENUMERATOR

// What follows the notice that reports an outcome: the program ends with the
// outcome's exit code, or it goes on (a window of it stays) and ends with
// that exit code once its last window has closed.
enum class AfterNotice { EndProgram, GoOn };

struct Outcome {
  OutcomeKind kind;
  std::wstring detail;
  AfterNotice after = AfterNotice::EndProgram;  // so for every outcome of today
};

struct OutcomeReport {
  const wchar_t* noticeLead;
  int exitCode;
};
#define OUTPUT_OUTCOME_REPORT(name, lead, exitCode) OutcomeReport{lead, exitCode},
inline constexpr OutcomeReport kOutcomeReports[] = {OUTPUT_OUTCOMES(OUTPUT_OUTCOME_REPORT)};
#undef OUTPUT_OUTCOME_REPORT

inline const OutcomeReport& ReportOf(OutcomeKind kind) {
  return kOutcomeReports[static_cast<int>(kind)];
}
