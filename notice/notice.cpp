// ShowNotice and the notice window's handlers: the caption, then a fade of 78
// ticks (opacity 255, 253, ... 101) after which the program ends.
#include <iterator>

#include "capture/capture_window.h"
#include "notice/notice_window.h"
#include "shell/globals.h"

namespace {

struct NoticeText {
  const wchar_t* lead;  // the saved path follows it
  int exitCode;
};

// One row per outcome, in the order of NoticeOutcome.
constexpr NoticeText kNoticeTexts[] = {
    /* Stored */ {L"     图片储存路径：", 0},
    /* SaveFailed */ {L"     图片保存失败：", 1},
    /* CopyFailed */ {L"     复制到剪贴板失败", 1},
};
static_assert(std::size(kNoticeTexts) == static_cast<std::size_t>(NoticeOutcome::Count),
              "one notice text per outcome");

const NoticeText& TextOf(NoticeOutcome outcome) { return kNoticeTexts[static_cast<int>(outcome)]; }

// What the last notice reported; its end of the program uses the matching exit code.
NoticeOutcome lastOutcome = NoticeOutcome::Stored;

constexpr int kFullOpacity = 255;
constexpr int kFadeStep = 2;
constexpr int kEndBelowOpacity = 100;

}  // namespace

int ExitCodeOf(NoticeOutcome outcome) { return TextOf(outcome).exitCode; }

void ShowNotice(std::wstring_view text, NoticeOutcome outcome) {
  画板().SetVisible(false);
  画板1().SetVisible(false);
  图片框().SetVisible(false);
  CaptureWindow().SetVisible(false);
  ReleaseCopyHotkey();
  globals::savedPath = std::wstring(text);
  lastOutcome = outcome;
  rt::LoadModal(kNoticeWindow);
}

void ShowNoticeThenEnd(std::wstring_view text, NoticeOutcome outcome) {
  ShowNotice(text, outcome);
  // The notice window was closed before its timer ended the program.
  rt::EndProgram(ExitCodeOf(outcome));
}

void NoticeWindowCreated() {
  rt::Window& window = NoticeWindow();
  window.SetWidth(kNoticeWidth);
  window.SetHeight(kNoticeHeight);
  图片框1().SetWidth(kNoticeWidth);
  图片框1().SetHeight(kNoticeHeight);
  透明标签1().SetWidth(kNoticeWidth);
  透明标签1().SetHeight(kNoticeHeight);
  const std::wstring caption = TextOf(lastOutcome).lead + globals::savedPath.value_or(L"");
  透明标签1().SetCaption(caption);
  globals::noticeOpacity = kFullOpacity;
}

void NoticeTimerTicked() {
  rt::SetWindowTransparency(NoticeWindow().native(), globals::noticeOpacity);
  globals::noticeOpacity -= kFadeStep;
  if (globals::noticeOpacity < kEndBelowOpacity) rt::EndProgram(ExitCodeOf(lastOutcome));
}
