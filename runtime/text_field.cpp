#include "runtime/text_field.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/internal.h"
#include "runtime/typed_text.h"
#include "runtime/units.h"
#include "runtime/window.h"

namespace rt {
namespace {

// Marks a text field's edit control and leads from it to its field.
constexpr wchar_t kFieldProperty[] = L"CaptureRuntimeTextField";
// Blank pixels left and right of the text inside the field, so that the
// caret shows beside the first and the last character.
constexpr int kMargin = 2;

COLORREF ToColorRef(core::Pixel p) {
  return RGB(core::RedOf(p), core::GreenOf(p), core::BlueOf(p));
}

TextField* FieldOf(HWND editor) {
  return static_cast<TextField*>(GetPropW(editor, kFieldProperty));
}

LRESULT CALLBACK EditorProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  TextField* field = FieldOf(hwnd);
  std::intptr_t result = 0;
  if (field && field->OnEditorMessage(message, wParam, lParam, result)) return result;
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Whether the focus went to a window of this program: not to another
// program, and not to nothing (the window was deactivated).
bool WithinTheProgram(HWND to) {
  return to && GetWindowThreadProcessId(to, nullptr) == GetCurrentThreadId();
}

}  // namespace

bool IsTextFieldEditor(HWND hwnd) { return hwnd && FieldOf(hwnd) != nullptr; }

TextField::TextField(Window& window, const UnitTemplate& t)
    : Unit(window, t), settings_(std::get<TextFieldSettings>(t.settings)) {}

TextField::~TextField() {
  if (background_) DeleteObject(background_);
}

bool TextField::CreateEditor() {
  // No border: the text alone shows over the picture, where the mark will be.
  // The field grows with its lines (Fit), so they break where the user broke
  // them; only a line that reaches the parent's right edge is wrapped there,
  // never scrolled out of sight.
  editor_ = CreateWindowExW(0, L"EDIT", L"",
                            WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL,
                            0, 0, rect_.width, rect_.height, hwnd_, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
  if (!editor_) return false;
  SetPropW(editor_, kFieldProperty, this);
  editorProc_ = SetWindowLongPtrW(editor_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EditorProc));
  background_ = CreateSolidBrush(ToColorRef(settings_.background));
  ApplyFont();
  return true;
}

void TextField::ApplyFont() {
  SendMessageW(editor_, WM_SETFONT,
               reinterpret_cast<WPARAM>(TypedTextFont(settings_.characterHeight)), TRUE);
  // A new font sets the control's own margins again, from the font.
  SendMessageW(editor_, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELONG(kMargin, kMargin));
  Fit();
}

std::wstring TextField::Typed() const {
  if (!editor_) return {};
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(editor_)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(
      GetWindowTextW(editor_, text.data(), static_cast<int>(text.size()))));
  return text;
}

std::wstring TextField::Text() const {
  const std::wstring typed = Typed();
  // Where the control wrapped a line, the text breaks too: the line shown
  // after the wrap starts a line of its own.
  std::wstring shown;
  std::size_t from = 0;
  const LRESULT lines = editor_ ? SendMessageW(editor_, EM_GETLINECOUNT, 0, 0) : 0;
  for (LRESULT line = 1; line < lines; ++line) {
    const LRESULT start = SendMessageW(editor_, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    if (start <= 0 || static_cast<std::size_t>(start) > typed.size()) continue;
    const auto at = static_cast<std::size_t>(start);
    if (typed[at - 1] == L'\n') continue;
    shown.append(typed, from, at - from);
    shown += L'\n';
    from = at;
  }
  shown.append(typed, from, std::wstring::npos);
  const std::vector<std::wstring_view> parts = TypedLines(shown);
  std::wstring joined;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) joined += L'\n';
    joined += parts[i];
  }
  return joined;
}

void TextField::Clear() {
  if (!editor_) return;
  SetWindowTextW(editor_, L"");
  Fit();  // a multi-line control tells no change of a text set as a whole
}

void TextField::SetColour(core::Pixel textColour) {
  settings_.textColour = textColour;
  // Shown in the new colour before the caller goes on.
  if (editor_) RedrawWindow(editor_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TextField::SetCharacterHeight(int characterHeight) {
  if (characterHeight == settings_.characterHeight) return;
  settings_.characterHeight = characterHeight;
  if (!editor_) return;
  ApplyFont();
  RedrawWindow(editor_, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

void TextField::Focus() {
  if (editor_) SetFocus(editor_);
}

core::PointRecord TextField::TextOrigin() const {
  RECT format{};
  if (editor_) SendMessageW(editor_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
  return {format.left, format.top};
}

void TextField::Fit() {
  if (!editor_ || !hwnd_) return;
  const HFONT font = TypedTextFont(settings_.characterHeight);
  HDC dc = GetDC(editor_);
  if (!dc) return;
  const HGDIOBJ previous = SelectObject(dc, font);
  const std::wstring typed = Typed();
  const core::Size laid = MeasureLines(dc, TypedLines(typed));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, previous);
  ReleaseDC(editor_, dc);

  // At least one character wide, so the caret has room before anything is
  // typed; the caret itself takes a pixel past the text. The parent's right
  // edge is as far as the field goes: the control wraps what reaches beyond.
  // A field placed closer to that edge than one character moves left to
  // have room for one.
  RECT area{};
  GetClientRect(GetParent(hwnd_), &area);
  core::Rect fitted = rect_;
  const int least = kMargin + metrics.tmHeight + 1 + kMargin;  // a Chinese character is square
  if (area.right - fitted.left < least) fitted.left = std::max<int>(0, area.right - least);
  fitted.width = std::max(
      0, std::min<int>(kMargin + std::max<int>(laid.width, metrics.tmAveCharWidth) + 1 + kMargin,
                       area.right - fitted.left));
  fitting_ = true;
  if (fitted.left != rect_.left || fitted.width != rect_.width) {
    rect_ = fitted;
    ApplyRect();  // the control lays its lines out again at the new width
  }
  // One line height for each line the control shows, wrapped ones too. A
  // field that would reach below the parent's bottom edge moves up instead.
  const LRESULT shown = SendMessageW(editor_, EM_GETLINECOUNT, 0, 0);
  const int needed = metrics.tmHeight * static_cast<int>(std::max<LRESULT>(shown, 1));
  if (fitted.top + needed > area.bottom) fitted.top = std::max<int>(0, area.bottom - needed);
  fitted.height = std::max(0, std::min<int>(needed, area.bottom - fitted.top));
  if (fitted.top != rect_.top || fitted.height != rect_.height) {
    rect_ = fitted;
    ApplyRect();
  }
  fitting_ = false;
  // The control may have scrolled while the text outgrew the old size; now
  // that it fits, the first line goes back to the origin. Only lines that
  // the parent has no room for stay scrolled to the caret.
  const LRESULT firstShown = SendMessageW(editor_, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (firstShown > 0) SendMessageW(editor_, EM_LINESCROLL, 0, -firstShown);
  SendMessageW(editor_, EM_SCROLLCARET, 0, 0);
}

bool TextField::OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                          std::intptr_t& result) {
  switch (message) {
    case WM_CREATE:
      result = CreateEditor() ? 0 : -1;
      return true;
    case WM_SIZE:
      if (editor_) MoveWindow(editor_, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
      result = 0;
      return true;
    case WM_MOVE:
      // Placed anew (at a click, say): it keeps within the parent there too.
      if (!fitting_) Fit();
      result = 0;
      return true;
    case WM_SETFOCUS:
      // The window hands its focus on to the unit: the control holds it.
      if (editor_) SetFocus(editor_);
      result = 0;
      return true;
    case WM_ERASEBKGND:
      result = 1;  // the control covers the whole field
      return true;
    case WM_CTLCOLOREDIT:
      if (reinterpret_cast<HWND>(lParam) != editor_) break;
      SetTextColor(reinterpret_cast<HDC>(wParam), ToColorRef(settings_.textColour));
      SetBkColor(reinterpret_cast<HDC>(wParam), ToColorRef(settings_.background));
      result = reinterpret_cast<std::intptr_t>(background_);
      return true;
    case WM_COMMAND:
      if (reinterpret_cast<HWND>(lParam) == editor_ && HIWORD(wParam) == EN_CHANGE) Fit();
      result = 0;
      return true;
    default:
      break;
  }
  return Unit::OnMessage(message, wParam, lParam, result);
}

bool TextField::OnEditorMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                                std::intptr_t& result) {
  const HWND editor = editor_;
  const auto own = reinterpret_cast<WNDPROC>(editorProc_);
  switch (message) {
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) {
        RaiseEvent<Event::TextDropped>(*this);
        result = 0;
        return true;
      }
      if (wParam == VK_RETURN && (ModifierState() & kCtrl)) {
        RaiseEvent<Event::TextEnded>(*this);
        result = 0;
        return true;
      }
      break;
    case WM_CHAR:
      // The characters of Esc and Ctrl+Enter, and the Tab key's: the control
      // would type a line break for Ctrl+Enter. A tab that is pasted stays,
      // and shows at the tab stops the mark is laid out with.
      if (wParam == 0x1B || wParam == L'\n' || wParam == L'\t') {
        result = 0;
        return true;
      }
      break;
    case WM_KILLFOCUS: {
      result = CallWindowProcW(own, editor, message, wParam, lParam);
      // A hidden field lost the focus because it was hidden: its text was
      // ended or dropped already.
      const HWND to = reinterpret_cast<HWND>(wParam);
      if (visible_ && WithinTheProgram(to) && to != hwnd_) RaiseEvent<Event::TextLeft>(*this);
      return true;
    }
    case WM_NCDESTROY:
      RemovePropW(editor, kFieldProperty);
      SetWindowLongPtrW(editor, GWLP_WNDPROC, editorProc_);
      editor_ = nullptr;
      result = CallWindowProcW(own, editor, message, wParam, lParam);
      return true;
    default:
      break;
  }
  result = CallWindowProcW(own, editor, message, wParam, lParam);
  return true;
}

}  // namespace rt
