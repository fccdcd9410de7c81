// The capture window's template: its units as designed and the handlers
// bound to their events.
#include "assets/artwork.h"
#include "capture/capture_window.h"
#include "selection/adjust.h"
#include "selection/commands.h"
#include "selection/rubber_band.h"

namespace {

using rt::Event;
using rt::Pointer;

constexpr core::Pixel kGreen = core::Rgb(0, 255, 0);
constexpr core::Pixel kBlack = core::Rgb(0, 0, 0);
constexpr core::Pixel kWhite = core::Rgb(255, 255, 255);

// 画板 draws the rubber band: a 2-pixel green pen over a hollow brush.
constexpr rt::DrawPanelSettings kSelectingBoard{{kGreen, 2}, {true, kBlack}, rt::SystemColour{}};
// 画板1 and 画板_副: the defaults, a 1-pixel black pen and a white brush.
constexpr rt::DrawPanelSettings kPlainBoard{{kBlack, 1}, {false, kWhite}, rt::SystemColour{}};

// Hover and pressed show the same picture; the tip names the button and its key.
constexpr rt::PicBtnSettings Button(rt::ArtworkId normal, rt::ArtworkId hot,
                                    std::wstring_view chinese, std::wstring_view english) {
  return {normal, hot, hot, chinese, english};
}


// Earlier rows lie above later ones.
//  name                parent     left  top width height visible focus  pointer
const rt::UnitTemplate kUnits[] = {
    {L"标签1",          L"",       {400, 184, 200, 40}, false, false, Pointer::Arrow, rt::LabelSettings{L""}},
    {L"图形按钮_放弃",   L"图片框", {42, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_DISCARD_NORMAL, ARTWORK_DISCARD_HOT, L"放弃 (Esc)", L"Discard (Esc)")},
    {L"图形按钮_另存为", L"图片框", {22, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_SAVE_AS_NORMAL, ARTWORK_SAVE_AS_HOT, L"另存为", L"Save as")},
    {L"图形按钮_返回",   L"图片框", {2, 3, 20, 20},      true,  false, Pointer::Arrow, Button(ARTWORK_BACK_NORMAL, ARTWORK_BACK_HOT, L"返回 (右键)", L"Back (right-click)")},
    {L"图形按钮_确定",   L"图片框", {62, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_OK_NORMAL, ARTWORK_OK_HOT, L"确定 (Enter)", L"OK (Enter)")},
    {L"图片框",         L"",       {352, 376, 88, 26},  true,  false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_ACTION_BAR}},
    {L"通用对话框",      L"",       {184, 264, 26, 26},  false, false, Pointer::Arrow, kSaveDialog},
    {L"画板_副",        L"",       {72, 80, 32, 20},    false, false, Pointer::Arrow, kPlainBoard},
    {L"画板1",          L"",       {48, 232, 48, 44},   true,  true,  Pointer::Arrow, kPlainBoard},
    {L"画板",           L"",       {216, 40, 88, 80},   true,  true,  Pointer::CrossHair, kSelectingBoard},
};

const rt::Binding kBindings[] = {
    {L"", Event::Created, CaptureWindowCreated},
    {L"", Event::Destroying, CaptureWindowDestroying},
    {L"", Event::Activated, CaptureWindowActivated},
    {L"", Event::Deactivated, CaptureWindowDeactivated},
    {L"", Event::RightPressedOnWindow, CaptureWindowRightPressed},
    {L"标签1", Event::Feedback, CopySelectionToClipboard},
    {L"画板", Event::LeftPressed, StartSelection},
    {L"画板", Event::MouseMoved, DrawRubberBand},
    {L"画板", Event::LeftReleased, EndSelection},
    {L"画板", Event::MouseLost, DropSelectionDrag},
    {L"画板", Event::RightPressed, SelectingRightPressed},
    {L"画板", Event::KeyPressed, SelectingKeyPressed},
    {L"画板", Event::WheelTurned, SelectingWheelTurned},
    {L"画板1", Event::LeftPressed, SelectedPicturePressed},
    {L"画板1", Event::MouseMoved, SelectedPictureMoved},
    {L"画板1", Event::LeftReleased, SelectedPictureReleased},
    {L"画板1", Event::MouseLost, SelectedPictureMouseLost},
    {L"画板1", Event::DoubleClicked, SelectedPictureDoubleClicked},
    {L"画板1", Event::KeyPressed, SelectedPictureKeyPressed},
    {L"画板1", Event::RightPressed, SelectedPictureRightPressed},
    {L"图形按钮_确定", Event::Clicked, OkClicked},
    {L"图形按钮_另存为", Event::Clicked, SaveAsClicked},
    {L"图形按钮_返回", Event::Clicked, BackClicked},
    {L"图形按钮_放弃", Event::Clicked, DiscardClicked},
};

}  // namespace

const rt::WindowTemplate kCaptureWindow{
    .name = L"capture window",
    .rect = {50, 50, 669, 501},
    // Above every window that is always on top as well: nothing may cover
    // the frozen picture the user selects on.
    .settings = {.title = L"",
                 .escCloses = true,
                 .shownInTaskbar = true,
                 .pointer = Pointer::CrossHair,
                 .alwaysOnTop = true},
    .units = kUnits,
    .bindings = kBindings,
};
