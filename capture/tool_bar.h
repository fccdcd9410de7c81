#pragma once
// The tool bar's buttons by what they choose: the unit names the template
// gives them and the choice handlers latch, in the order of the tools, the
// swatches and the widths.
#include <array>
#include <string_view>

#include "core/marks/mark.h"
#include "runtime/runtime.h"

inline constexpr std::array<std::wstring_view, core::marks::kToolCount> kToolButtons{
    L"图形按钮_矩形", L"图形按钮_椭圆", L"图形按钮_箭头", L"图形按钮_画笔",
    L"图形按钮_荧光笔", L"图形按钮_文字", L"图形按钮_马赛克", L"图形按钮_序号"};
inline constexpr std::array<std::wstring_view, core::marks::kSwatches.size()> kSwatchButtons{
    L"图形按钮_红", L"图形按钮_黄", L"图形按钮_绿", L"图形按钮_蓝", L"图形按钮_黑", L"图形按钮_白"};
inline constexpr std::array<std::wstring_view, core::marks::kWidthCount> kWidthButtons{
    L"图形按钮_细", L"图形按钮_中", L"图形按钮_粗"};
// After the widths, a command rather than a choice: it pins the selection.
inline constexpr std::wstring_view kPinButton = L"图形按钮_钉";

rt::PicBox& 图片框_工具();
rt::TextField& 文本框();
rt::PicBtn& ToolBarButton(std::wstring_view name);

// The tool bar in one row as designed, or in two on a screen too small for
// that row beside the action bar; the capture window's created handler lays
// it out once the window covers the screen.
void LayOutToolBar();
