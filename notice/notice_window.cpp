/*
 * Describes the notice window as constant tables: ShowNotice loads the template modally, and the
 * bindings route its creation and its timer's ticks to the handlers that set the text and fade the
 * window.
 */
#include "notice/notice_window.h"

#include "assets/artwork.h"

namespace {

using rt::Event;
using rt::Pointer;

constexpr int kGb2312Charset = 134;

// NoticeWindowCreated overwrites this caption with the line built from ShowNotice's arguments.
constexpr rt::TransLabelSettings kMessage{
    .caption = L"透明标签",
    .textColour = core::Rgb(255, 0, 0),
    .font = L"宋体",
    .characterHeight = 16,
    .charset = kGb2312Charset,
};

//  name          parent      left top width height visible focus  pointer
const rt::UnitTemplate kUnits[] = {
    {L"时钟1",     L"图片框1", {464, 3, 26, 26}, false, false, Pointer::Arrow, rt::TimerSettings{10}},
    {L"图片框1",   L"",        {0, 0, kNoticeWidth, kNoticeHeight}, true,  false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_NOTICE_BAR}},
    {L"透明标签1", L"图片框1", {0, 0, kNoticeWidth, kNoticeHeight}, true,  false, Pointer::Arrow, kMessage},
};

const rt::Binding kBindings[] = {
    {L"", Event::Created, NoticeWindowCreated},
    {L"时钟1", Event::Tick, NoticeTimerTicked},
};

}  // namespace

// The extern declaration in the header gives this const external linkage, so ShowNotice can refer
// to it.
const rt::WindowTemplate kNoticeWindow{
    .name = L"notice window",
    .rect = {50, 50, kNoticeWidth, kNoticeHeight},
    .settings = {.title = L"", .escCloses = true, .shownInTaskbar = true, .pointer = Pointer::Arrow},
    .units = kUnits,
    .bindings = kBindings,
};
