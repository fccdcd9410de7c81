// The capture window's template: its units as designed and the handlers
// bound to their events.
#include "assets/artwork.h"
#include "capture/capture_window.h"
#include "capture/tool_bar.h"
#include "core/tool_bar_layout.h"
#include "selection/inputs.h"

namespace {

using core::marks::Swatch;
using core::marks::Tool;
using core::marks::Width;
using rt::Event;
using rt::Pointer;

// Pure green at full strength, the pen 画板 draws its outline with while a selection is dragged.
constexpr core::Pixel kGreen = core::Rgb(0, 255, 0);
// Serves twice: as the pen of the plain boards, and as the colour of 画板's hollow brush, where the
// true beside it means that nothing is filled with it.
constexpr core::Pixel kBlack = core::Rgb(0, 0, 0);
// Fills the plain boards' brush and is also the ground of the text field, so a change here shows
// in both.
constexpr core::Pixel kWhite = core::Rgb(255, 255, 255);

// 画板 draws the rubber band: a 2-pixel green pen over a hollow brush.
constexpr rt::DrawPanelSettings kSelectingBoard{{kGreen, 2}, {true, kBlack}, rt::SystemColour{}};
// 画板1 and 画板_副: the defaults, a 1-pixel black pen and a white brush.
constexpr rt::DrawPanelSettings kPlainBoard{{kBlack, 1}, {false, kWhite}, rt::SystemColour{}};

// Hover and pressed show the same picture; the tip names the button and its key.
constexpr rt::PicBtnSettings Button(rt::ArtworkId normal, rt::ArtworkId hot,
                                    std::wstring_view chinese, std::wstring_view english) {
  // The third picture slot is the one for pressed, so `hot` goes in twice: the OK button gets
  // ARTWORK_OK_NORMAL, ARTWORK_OK_HOT and ARTWORK_OK_HOT again. The pin button is built here too
  // although it lies in the tool bar: it starts an action and has no picture for staying chosen.
  // The views own no text, so pass string literals.
  return {normal, hot, hot, chinese, english};
}

// A tool bar button: normal, under the pointer, and chosen (also while pressed).
constexpr rt::PicBtnSettings Choice(rt::ArtworkId normal, rt::ArtworkId hot, rt::ArtworkId chosen,
                                    std::wstring_view chinese, std::wstring_view english) {
  // Fills the same slots as Button, but the third gets a picture of its own, which a latched
  // button can keep showing once the pointer has left it. All three ids have one type, so two
  // swapped arguments still compile and show up just as a wrong picture on the screen.
  return {normal, hot, chosen, chinese, english};
}
// As designed the tool bar's buttons lie in one row: the tools, the swatches,
// the widths, the pin. A screen too small for that row gets two (LayOutToolBar).
constexpr core::Rect ToolBarCell(int column) { return core::ToolBarCell(column, 1); }
// Has to be asked for the same number of rows as ToolBarCell above, or the buttons would not fit
// the bar they lie in. The row holds 18 cells: tools in 0 to 7, swatches in 8 to 13, widths in 14
// to 16 and the pin in 17. A new button in the middle moves every cell number after it.
constexpr core::Size kToolBarRow = core::ToolBarSize(1);

// A handler bound to Clicked takes no arguments and so cannot ask which button was clicked. The
// template makes one function for each tool, with the tool fixed at compile time:
// ToolClicked<Tool::Pen> delivers ToolChosen with Tool::Pen as a plain int. A new tool therefore
// needs a binding row of its own below.
template <Tool T>
void ToolClicked() { Deliver(Input::ToolChosen, {.value = static_cast<int>(T)}); }
// Carries the swatch as a bare int in the same field as a tool or a width. The number alone does
// not tell which of them it is; the kind of input sent with it does, so the two must match.
template <Swatch S>
void SwatchClicked() { Deliver(Input::SwatchChosen, {.value = static_cast<int>(S)}); }
// Works as the two above, for the three widths; a click passes on the choice and changes no mark
// here.
template <Width W>
void WidthClicked() { Deliver(Input::WidthChosen, {.value = static_cast<int>(W)}); }

// The text field opens in the chosen colour and size, over a white ground.
constexpr rt::TextFieldSettings kTextField{24, core::Rgb(255, 0, 0), kWhite};

// Earlier rows lie above later ones.
//  name                parent     left  top width height visible focus  pointer
const rt::UnitTemplate kUnits[] = {
    {L"标签1",          L"",       {400, 184, 200, 40}, false, false, Pointer::Arrow, rt::LabelSettings{L""}},
    // Above the bars: what is typed next to them stays in sight.
    {L"文本框",         L"",       {0, 0, 24, 24},      false, true,  Pointer::IBeam, kTextField},
    {L"图形按钮_放弃",   L"图片框", {42, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_DISCARD_NORMAL, ARTWORK_DISCARD_HOT, L"放弃 (Esc)", L"Discard (Esc)")},
    {L"图形按钮_另存为", L"图片框", {22, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_SAVE_AS_NORMAL, ARTWORK_SAVE_AS_HOT, L"另存为", L"Save as")},
    {L"图形按钮_返回",   L"图片框", {2, 3, 20, 20},      true,  false, Pointer::Arrow, Button(ARTWORK_BACK_NORMAL, ARTWORK_BACK_HOT, L"返回 (右键)", L"Back (right-click)")},
    {L"图形按钮_确定",   L"图片框", {62, 3, 20, 20},     true,  false, Pointer::Arrow, Button(ARTWORK_OK_NORMAL, ARTWORK_OK_HOT, L"确定 (Enter)", L"OK (Enter)")},
    {L"图片框",         L"",       {352, 376, 88, 26},  true,  false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_ACTION_BAR}},
    {kToolButtons[0],   L"图片框_工具", ToolBarCell(0),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_RECTANGLE_NORMAL, ARTWORK_TOOL_RECTANGLE_HOT, ARTWORK_TOOL_RECTANGLE_CHOSEN, L"矩形 (1)", L"Rectangle (1)")},
    {kToolButtons[1],   L"图片框_工具", ToolBarCell(1),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_ELLIPSE_NORMAL, ARTWORK_TOOL_ELLIPSE_HOT, ARTWORK_TOOL_ELLIPSE_CHOSEN, L"椭圆 (2)", L"Ellipse (2)")},
    {kToolButtons[2],   L"图片框_工具", ToolBarCell(2),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_ARROW_NORMAL, ARTWORK_TOOL_ARROW_HOT, ARTWORK_TOOL_ARROW_CHOSEN, L"箭头 (3)", L"Arrow (3)")},
    {kToolButtons[3],   L"图片框_工具", ToolBarCell(3),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_PEN_NORMAL, ARTWORK_TOOL_PEN_HOT, ARTWORK_TOOL_PEN_CHOSEN, L"画笔 (4)", L"Pen (4)")},
    {kToolButtons[4],   L"图片框_工具", ToolBarCell(4),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_MARKER_NORMAL, ARTWORK_TOOL_MARKER_HOT, ARTWORK_TOOL_MARKER_CHOSEN, L"荧光笔 (5)", L"Marker (5)")},
    {kToolButtons[5],   L"图片框_工具", ToolBarCell(5),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_TEXT_NORMAL, ARTWORK_TOOL_TEXT_HOT, ARTWORK_TOOL_TEXT_CHOSEN, L"文字 (6)", L"Text (6)")},
    {kToolButtons[6],   L"图片框_工具", ToolBarCell(6),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_MOSAIC_NORMAL, ARTWORK_TOOL_MOSAIC_HOT, ARTWORK_TOOL_MOSAIC_CHOSEN, L"马赛克 (7)", L"Mosaic (7)")},
    {kToolButtons[7],   L"图片框_工具", ToolBarCell(7),  true,  false, Pointer::Arrow, Choice(ARTWORK_TOOL_STEP_NORMAL, ARTWORK_TOOL_STEP_HOT, ARTWORK_TOOL_STEP_CHOSEN, L"序号 (8)", L"Numbered step (8)")},
    {kSwatchButtons[0], L"图片框_工具", ToolBarCell(8),  true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_RED_NORMAL, ARTWORK_SWATCH_RED_HOT, ARTWORK_SWATCH_RED_CHOSEN, L"红色", L"Red")},
    {kSwatchButtons[1], L"图片框_工具", ToolBarCell(9),  true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_YELLOW_NORMAL, ARTWORK_SWATCH_YELLOW_HOT, ARTWORK_SWATCH_YELLOW_CHOSEN, L"黄色", L"Yellow")},
    {kSwatchButtons[2], L"图片框_工具", ToolBarCell(10), true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_GREEN_NORMAL, ARTWORK_SWATCH_GREEN_HOT, ARTWORK_SWATCH_GREEN_CHOSEN, L"绿色", L"Green")},
    {kSwatchButtons[3], L"图片框_工具", ToolBarCell(11), true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_BLUE_NORMAL, ARTWORK_SWATCH_BLUE_HOT, ARTWORK_SWATCH_BLUE_CHOSEN, L"蓝色", L"Blue")},
    {kSwatchButtons[4], L"图片框_工具", ToolBarCell(12), true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_BLACK_NORMAL, ARTWORK_SWATCH_BLACK_HOT, ARTWORK_SWATCH_BLACK_CHOSEN, L"黑色", L"Black")},
    {kSwatchButtons[5], L"图片框_工具", ToolBarCell(13), true,  false, Pointer::Arrow, Choice(ARTWORK_SWATCH_WHITE_NORMAL, ARTWORK_SWATCH_WHITE_HOT, ARTWORK_SWATCH_WHITE_CHOSEN, L"白色", L"White")},
    {kWidthButtons[0],  L"图片框_工具", ToolBarCell(14), true,  false, Pointer::Arrow, Choice(ARTWORK_WIDTH_THIN_NORMAL, ARTWORK_WIDTH_THIN_HOT, ARTWORK_WIDTH_THIN_CHOSEN, L"细", L"Thin")},
    {kWidthButtons[1],  L"图片框_工具", ToolBarCell(15), true,  false, Pointer::Arrow, Choice(ARTWORK_WIDTH_MEDIUM_NORMAL, ARTWORK_WIDTH_MEDIUM_HOT, ARTWORK_WIDTH_MEDIUM_CHOSEN, L"中", L"Medium")},
    {kWidthButtons[2],  L"图片框_工具", ToolBarCell(16), true,  false, Pointer::Arrow, Choice(ARTWORK_WIDTH_THICK_NORMAL, ARTWORK_WIDTH_THICK_HOT, ARTWORK_WIDTH_THICK_CHOSEN, L"粗", L"Thick")},
    {kPinButton,        L"图片框_工具", ToolBarCell(17), true,  false, Pointer::Arrow, Button(ARTWORK_PIN_NORMAL, ARTWORK_PIN_HOT, L"钉在屏幕上 (F3)", L"Pin (F3)")},
    {L"图片框_工具",    L"",       {0, 376, kToolBarRow.width, kToolBarRow.height}, false, false, Pointer::Arrow, rt::PicBoxSettings{ARTWORK_TOOL_BAR}},
    {L"通用对话框",      L"",       {184, 264, 26, 26},  false, false, Pointer::Arrow, kSaveDialog},
    {L"画板_副",        L"",       {72, 80, 32, 20},    false, false, Pointer::Arrow, kPlainBoard},
    {L"画板1",          L"",       {48, 232, 48, 44},   true,  true,  Pointer::Arrow, kPlainBoard},
    {L"画板",           L"",       {216, 40, 88, 80},   true,  true,  Pointer::CrossHair, kSelectingBoard},
};

// An empty name stands for the window itself. The index ties a button's rows together:
// kToolButtons[3] has the pen's pictures, the tip with key 4 and cell 3 in kUnits, and Tool::Pen
// here. Reordering one table alone gives a button that shows one tool and chooses another. The
// boards differ in two events: the wheel is bound on 画板, where a window is still being offered,
// and the double click on 画板1, where a selection is shown.
const rt::Binding kBindings[] = {
    {L"", Event::Created, CaptureWindowCreated},
    {L"", Event::Destroying, CaptureWindowDestroying},
    {L"", Event::Activated, CaptureWindowActivated},
    {L"", Event::Deactivated, CaptureWindowDeactivated},
    {L"", Event::RightPressedOnWindow, CaptureWindowRightPressed},
    {L"", Event::WindowsFound, CaptureWindowWindowsFound},
    {L"标签1", Event::Feedback, CopyHotkeyPressed},
    // Both boards deliver the same inputs: the capture's phase tells them apart.
    {L"画板", Event::LeftPressed, PicturePressed},
    {L"画板", Event::MouseMoved, PictureMoved},
    {L"画板", Event::LeftReleased, PictureReleased},
    {L"画板", Event::MouseLost, PictureMouseLost},
    {L"画板", Event::RightPressed, PictureRightPressed},
    {L"画板", Event::KeyPressed, PictureKeyPressed},
    {L"画板", Event::WheelTurned, PictureWheelTurned},
    {L"画板1", Event::LeftPressed, PicturePressed},
    {L"画板1", Event::MouseMoved, PictureMoved},
    {L"画板1", Event::LeftReleased, PictureReleased},
    {L"画板1", Event::MouseLost, PictureMouseLost},
    {L"画板1", Event::DoubleClicked, PictureDoubleClicked},
    {L"画板1", Event::KeyPressed, PictureKeyPressed},
    {L"画板1", Event::RightPressed, PictureRightPressed},
    {L"图形按钮_确定", Event::Clicked, OkClicked},
    {kToolButtons[0], Event::Clicked, ToolClicked<Tool::Rectangle>},
    {kToolButtons[1], Event::Clicked, ToolClicked<Tool::Ellipse>},
    {kToolButtons[2], Event::Clicked, ToolClicked<Tool::Arrow>},
    {kToolButtons[3], Event::Clicked, ToolClicked<Tool::Pen>},
    {kToolButtons[4], Event::Clicked, ToolClicked<Tool::Marker>},
    {kToolButtons[5], Event::Clicked, ToolClicked<Tool::Text>},
    {kToolButtons[6], Event::Clicked, ToolClicked<Tool::Mosaic>},
    {kToolButtons[7], Event::Clicked, ToolClicked<Tool::Step>},
    {kSwatchButtons[0], Event::Clicked, SwatchClicked<Swatch::Red>},
    {kSwatchButtons[1], Event::Clicked, SwatchClicked<Swatch::Yellow>},
    {kSwatchButtons[2], Event::Clicked, SwatchClicked<Swatch::Green>},
    {kSwatchButtons[3], Event::Clicked, SwatchClicked<Swatch::Blue>},
    {kSwatchButtons[4], Event::Clicked, SwatchClicked<Swatch::Black>},
    {kSwatchButtons[5], Event::Clicked, SwatchClicked<Swatch::White>},
    {kWidthButtons[0], Event::Clicked, WidthClicked<Width::Thin>},
    {kWidthButtons[1], Event::Clicked, WidthClicked<Width::Medium>},
    {kWidthButtons[2], Event::Clicked, WidthClicked<Width::Thick>},
    {L"文本框", Event::TextEnded, TextFieldEnded},
    {L"文本框", Event::TextLeft, TextFieldLeft},
    {L"文本框", Event::TextDropped, TextFieldDropped},
    {L"图形按钮_另存为", Event::Clicked, SaveAsClicked},
    {L"图形按钮_返回", Event::Clicked, BackClicked},
    {L"图形按钮_放弃", Event::Clicked, DiscardClicked},
    {kPinButton, Event::Clicked, PinClicked},
};

}  // namespace

// Stands outside the unnamed namespace because main.cpp hands it to rt::Start and loads it as the
// start window. It must stay below kUnits and kBindings, which it refers to. 画板1 comes before 画板
// in kUnits and so lies above it: EnterSelected shows 画板1 first and hides 画板 after, with no moment
// in which neither is visible. The members are named in the order they are declared, as C++
// demands of such initialisers.
const rt::WindowTemplate kCaptureWindow{
    .name = L"capture window",
    .rect = {50, 50, 669, 501},
    // Above every window that is always on top as well: nothing may cover
    // the frozen picture the user selects on.
    .settings = {.title = L"",
                 .escCloses = true,
                 .shownInTaskbar = true,
                 .pointer = Pointer::CrossHair,
                 .alwaysOnTop = true,
                 .staysAboveOtherPrograms = true},
    .units = kUnits,
    .bindings = kBindings,
};
