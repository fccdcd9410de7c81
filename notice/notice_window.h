#pragma once
// The notice bar: shows one line of text, fades out and tells when it is done.
#include <string_view>

#include "runtime/runtime.h"

extern const rt::WindowTemplate kNoticeWindow;

// The notice bar and everything on it have one size.
inline constexpr int kNoticeWidth = 800;
inline constexpr int kNoticeHeight = 32;

// Shows the notice bar modally with `lead` followed by `text`, and fades it
// out; `faded` runs from inside the notice's own loop when the fade is over.
// When `faded` returns (the program goes on), the notice window closes.
// Returns once the notice window is gone, or at once when it was open
// already (it then goes on showing what it showed).
void ShowNotice(std::wstring_view lead, std::wstring_view text, void (*faded)());

void NoticeWindowCreated(const rt::EventSource& source);
void NoticeTimerTicked(const rt::EventSource& source);
