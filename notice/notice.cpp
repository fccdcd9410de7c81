// ShowNotice and the notice window's handlers: the caption, then a fade of 78
// ticks (opacity 255, 253, ... 101), after which the notice is done.
#include <string>
#include <utility>

#include "globals/globals.h"
#include "notice/notice_window.h"

namespace {

constexpr int kFullOpacity = 255;
constexpr int kFadeStep = 2;
constexpr int kDoneBelowOpacity = 100;

// Of the notice being shown: its whole line, lead and text.
std::wstring shown;
void (*whenFaded)() = nullptr;

}  // namespace

void ShowNotice(std::wstring_view lead, std::wstring_view text, void (*faded)()) {
  shown = std::wstring(lead) + std::wstring(text);
  whenFaded = faded;
  rt::LoadModal(kNoticeWindow);
}

void NoticeWindowCreated(const rt::EventSource& source) {
  rt::Window& window = source.window;
  window.SetWidth(kNoticeWidth);
  window.SetHeight(kNoticeHeight);
  auto& background = window.Get<rt::PicBox>(L"图片框1");
  background.SetWidth(kNoticeWidth);
  background.SetHeight(kNoticeHeight);
  auto& message = window.Get<rt::TransLabel>(L"透明标签1");
  message.SetWidth(kNoticeWidth);
  message.SetHeight(kNoticeHeight);
  message.SetCaption(shown);
  globals::noticeOpacity = kFullOpacity;
}

void NoticeTimerTicked(const rt::EventSource& source) {
  rt::SetWindowTransparency(source.window.native(), globals::noticeOpacity);
  globals::noticeOpacity -= kFadeStep;
  if (globals::noticeOpacity >= kDoneBelowOpacity) return;
  if (auto faded = std::exchange(whenFaded, nullptr)) faded();
  // The program goes on after this notice: it goes away, and ShowNotice returns.
  source.window.StopTimers();
  source.window.Close();
}
