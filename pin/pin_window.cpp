// The pin's templates: the pin window and the notice a pin shows when a copy
// or a save from it failed.
#include "assets/artwork.h"
#include "capture/capture_window.h"
#include "pin/pin.h"

namespace {

using rt::Event;
using rt::Pointer;

// A mid blue frame: seen against light and dark screens alike.
constexpr core::Pixel kFrame = core::Rgb(0, 120, 215);

// The picture at its own size in its kept image, shown scaled inside the frame.
constexpr rt::DrawPanelSettings kPinBoard{.pen = {core::Rgb(0, 0, 0), 1},
                                          .brush = {true, core::Rgb(255, 255, 255)},
                                          .background = rt::SystemColour{},
                                          .showsScaled = true,
                                          .frame = kFrame};

constexpr rt::MenuItem kMenuItems[] = {
    {L"复制", L"Copy"},
    {L"另存为", L"Save as"},
    {L"关闭", L"Close"},
};

//  name             parent  left top width height visible focus  pointer
const rt::UnitTemplate kPinUnits[] = {
    {L"菜单_钉",     L"", {0, 0, 0, 0},     false, false, Pointer::Arrow, rt::MenuSettings{kMenuItems}},
    {L"通用对话框",  L"", {0, 0, 26, 26},   false, false, Pointer::Arrow, kSaveDialog},
    {L"画板_钉",     L"", {0, 0, 100, 100}, true,  true,  Pointer::Move,  kPinBoard},
};

const rt::Binding kPinBindings[] = {
    {L"", Event::Created, PinCreated},
    {L"", Event::Destroying, PinDestroying},
    {L"画板_钉", Event::LeftPressed, PinPressed},
    {L"画板_钉", Event::MouseMoved, PinMoved},
    {L"画板_钉", Event::LeftReleased, PinReleased},
    {L"画板_钉", Event::MouseLost, PinMouseLost},
    {L"画板_钉", Event::DoubleClicked, PinDoubleClicked},
    {L"画板_钉", Event::RightPressed, PinRightPressed},
    {L"画板_钉", Event::WheelTurned, PinWheelTurned},
    {L"画板_钉", Event::KeyPressed, PinKeyPressed},
};

constexpr int kGb2312Charset = 134;
constexpr int kNoticeWidth = 800;
constexpr int kNoticeHeight = 32;

constexpr rt::TransLabelSettings kMessage{
    .caption = L"",
    .textColour = core::Rgb(255, 0, 0),
    .font = L"宋体",
    .characterHeight = 16,
    .charset = kGb2312Charset,
};

// The notice bar's look, beside the pin rather than in the screen's middle.
const rt::UnitTemplate kNoticeUnits[] = {
    {L"时钟1",     L"图片框1", {464, 3, 26, 26}, false, false, Pointer::Arrow, rt::TimerSettings{10}},
    {L"图片框1",   L"",        {0, 0, kNoticeWidth, kNoticeHeight}, true, false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_NOTICE_BAR}},
    {L"透明标签1", L"图片框1", {0, 0, kNoticeWidth, kNoticeHeight}, true, false, Pointer::Arrow, kMessage},
};

const rt::Binding kNoticeBindings[] = {
    {L"", Event::Created, PinNoticeCreated},
    {L"", Event::Destroying, PinNoticeDestroying},
    {L"时钟1", Event::Tick, PinNoticeTicked},
};

}  // namespace

const rt::WindowTemplate kPinWindow{
    .name = L"pin window",
    .rect = {50, 50, 100, 100},
    .settings = {.title = L"",
                 .escCloses = true,
                 .shownInTaskbar = true,
                 .pointer = Pointer::Move,
                 .alwaysOnTop = true},
    .units = kPinUnits,
    .bindings = kPinBindings,
};

const rt::WindowTemplate kPinNoticeWindow{
    .name = L"pin notice window",
    .rect = {50, 50, kNoticeWidth, kNoticeHeight},
    .settings = {.title = L"",
                 .escCloses = true,
                 .shownInTaskbar = false,
                 .pointer = Pointer::Arrow,
                 .alwaysOnTop = true,
                 // The keys stay with the pin: Esc closes it, Ctrl+C tries again.
                 .activatedWhenShown = false},
    .units = kNoticeUnits,
    .bindings = kNoticeBindings,
};
