// ShowNotice and the notice window's handlers: the caption, then a fade of 78
// ticks (opacity 255, 253, ... 101), after which the notice is done.
#include <string>
#include <utility>

#include "notice/notice_window.h"
#include "shell/globals.h"

namespace {

constexpr int kFullOpacity = 255;
constexpr int kFadeStep = 2;
constexpr int kDoneBelowOpacity = 100;

// Of the notice being shown.
std::wstring lead;
void (*whenFaded)() = nullptr;

}  // namespace

void ShowNotice(std::wstring_view noticeLead, std::wstring_view text, void (*faded)()) {
  globals::savedPath = std::wstring(text);
  lead = noticeLead;
  whenFaded = faded;
  rt::LoadModal(kNoticeWindow);
}

void NoticeWindowCreated() {
  rt::Window& window = NoticeWindow();
  window.SetWidth(kNoticeWidth);
  window.SetHeight(kNoticeHeight);
  图片框1().SetWidth(kNoticeWidth);
  图片框1().SetHeight(kNoticeHeight);
  透明标签1().SetWidth(kNoticeWidth);
  透明标签1().SetHeight(kNoticeHeight);
  透明标签1().SetCaption(lead + globals::savedPath.value_or(L""));
  globals::noticeOpacity = kFullOpacity;
}

void NoticeTimerTicked() {
  rt::SetWindowTransparency(NoticeWindow().native(), globals::noticeOpacity);
  globals::noticeOpacity -= kFadeStep;
  if (globals::noticeOpacity >= kDoneBelowOpacity) return;
  if (auto faded = std::exchange(whenFaded, nullptr)) faded();
}
