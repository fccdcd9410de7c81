#pragma once
// The notice bar: reports where the picture went, fades out and ends the program.
#include <string_view>

#include "runtime/runtime.h"

extern const rt::WindowTemplate kNoticeWindow;

// The notice bar and everything on it have one size.
inline constexpr int kNoticeWidth = 800;
inline constexpr int kNoticeHeight = 32;

// What the notice reports. A failure is never announced as a success, and the
// program's end after it has exit code 1.
enum class NoticeOutcome {
  Stored,
  SaveFailed,
  CopyFailed,
  Count  // not an outcome: how many there are, for the tables indexed by them
};
int ExitCodeOf(NoticeOutcome outcome);

// Hides the capture window and shows the notice with `text` modally. Returns
// only when the notice window was closed before its timer ended the program,
// or at once when it was already open.
void ShowNotice(std::wstring_view text, NoticeOutcome outcome);
// Shows the notice, then ends the program with the outcome's exit code, both
// when the fade ends it and when the user closes the notice early.
[[noreturn]] void ShowNoticeThenEnd(std::wstring_view text, NoticeOutcome outcome);

rt::Window& NoticeWindow();
rt::PicBox& 图片框1();
rt::TransLabel& 透明标签1();

void NoticeWindowCreated();
void NoticeTimerTicked();
