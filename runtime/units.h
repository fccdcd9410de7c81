#pragma once
// The units a window is built from. System code reaches them by name through
// their window and calls these operations; it never sees a system handle.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/image.h"
#include "core/kept_image.h"
#include "core/overlay.h"
#include "core/picture_bytes.h"
#include "core/selection_rectangle.h"
#include "runtime/events.h"
#include "runtime/templates.h"

struct HWND__;
struct HBRUSH__;

namespace rt {

class Window;

// A system window handle as an opaque value, for the few operations that are
// given one (hotkeys, transparency).
struct NativeHandle {
  HWND__* value = nullptr;
  explicit operator bool() const { return value != nullptr; }
};

class Unit {
 public:
  virtual ~Unit();
  Unit(const Unit&) = delete;
  Unit& operator=(const Unit&) = delete;

  std::wstring_view name() const { return name_; }
  Kind kind() const { return kind_; }
  // The window it was built on.
  Window& window() const { return window_; }

  int left() const { return rect_.left; }
  int top() const { return rect_.top; }
  int width() const { return rect_.width; }
  int height() const { return rect_.height; }
  bool visible() const { return visible_; }
  void SetLeft(int left);
  void SetTop(int top);
  void SetWidth(int width);
  void SetHeight(int height);
  void SetVisible(bool visible);
  void SetPointer(Pointer pointer);

  NativeHandle native() const { return {hwnd_}; }
  const HandlerSlots& handlers() const { return handlers_; }

  // Window-message handling of the unit's own system window. Returns true
  // when the message was handled and `result` holds the answer.
  virtual bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                         std::intptr_t& result);

 protected:
  Unit(Window& window, const UnitTemplate& t);

  // Moves the unit's system window to rect_.
  void ApplyRect();
  // Called after the size changed.
  virtual void OnResized() {}
  virtual bool hasSystemWindow() const { return true; }

  Window& window_;
  std::wstring name_;
  Kind kind_;
  core::Rect rect_;
  bool visible_;
  bool takesFocus_;
  Pointer pointer_;
  HWND__* hwnd_ = nullptr;
  Unit* parent_ = nullptr;
  HandlerSlots handlers_{};

  friend class Window;
  friend void Attach(Unit& unit, HWND__* hwnd);
  friend void DetachUnit(Unit& unit);
};

class DrawPanel : public Unit {
 public:
  DrawPanel(Window& window, const UnitTemplate& t);

  // Repaints the whole board from its background, in the kept image and on the screen.
  void Clear();
  void DrawRectangle(int x1, int y1, int x2, int y2);
  // Each of `areas` (clipped to the board) painted into the kept image by
  // `paint`, which is given the board's pixels and the area, then shown.
  void Repaint(std::span<const core::Rect> areas,
               const std::function<void(core::Image&, core::Rect)>& paint);
  // Makes the kept image the board's own now (a board shares its picture
  // until first drawn on), so that no drawing step has to copy it.
  void PrepareToDraw();
  // Copies `area` of this board (the whole board when left out) to `target` at (toX, toY).
  void CopyTo(DrawPanel& target, std::optional<core::Rect> area = std::nullopt, int toX = 0,
              int toY = 0) const;
  // Picture bytes of the whole kept image.
  core::PictureBytes GetPicture() const;
  // The board keeps a copy; empty bytes leave it without a picture.
  void SetBackgroundPicture(std::span<const std::uint8_t> pictureBytes);
  // The same from pixels the board takes over, without a copy; an empty image
  // leaves it without a picture.
  void TakeBackgroundPicture(core::Image picture);
  // The kept image becomes `picture`, at the picture's own size (at least
  // 1 x 1): for a board that shows its kept image scaled.
  void TakePicture(core::Image picture);

  const core::KeptImage& kept() const { return kept_; }
  const core::Pen& pen() const { return pen_; }

  // Pixels shown over the kept image on the screen only, in place of the
  // earlier ones; what they covered is shown from the kept image again.
  void SetOverlay(std::vector<core::OverlayItem> items);
  std::span<const core::OverlayItem> overlay() const { return overlay_; }

  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                 std::intptr_t& result) override;

 private:
  void OnResized() override;
  void Present();  // brings the screen up to the kept image
  // Shows `area` of the kept image with the overlay over it on the device context.
  void PaintShown(void* hdc, core::Rect area) const;
  // The same for a board that shows its kept image scaled, in its frame.
  void PaintScaled(void* hdc, core::Rect area) const;

  core::Pen pen_;
  core::Brush brush_;
  bool showsScaled_;
  std::optional<core::Pixel> frame_;
  core::KeptImage kept_;
  std::vector<core::OverlayItem> overlay_;
  bool keepsMouse_ = false;  // captured from a left press until its release
  int wheelTotal_ = 0;       // of the wheel's deltas, less the notches already turned
};

class PicBox : public Unit {
 public:
  PicBox(Window& window, const UnitTemplate& t, std::optional<core::Image> picture);
  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                 std::intptr_t& result) override;

 private:
  std::optional<core::Image> picture_;
};

class PicBtn : public Unit {
 public:
  PicBtn(Window& window, const UnitTemplate& t, std::array<std::optional<core::Image>, 3> pictures);
  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                 std::intptr_t& result) override;

  // While latched the button shows its pressed picture whatever the pointer
  // does (the chosen one of a row of buttons); it still raises Clicked.
  void SetLatched(bool latched);
  bool latched() const { return latched_; }

 private:
  enum Look { kNormal, kHover, kPressed };
  void SetLook(bool pointerInside);

  // Made when the pointer first comes over the button: nothing of it is needed
  // before the frozen picture is on the screen.
  void MakeTip(const void* firstMove);

  std::array<std::optional<core::Image>, 3> pictures_;
  std::wstring tip_;
  HWND__* tipWindow_ = nullptr;
  Look look_ = kNormal;
  bool pressed_ = false;
  bool trackingLeave_ = false;
  bool pointerInside_ = false;  // as the last move or leave told
  bool latched_ = false;
};

// A hidden unit whose feedback event carries notifications such as hotkeys.
class Label : public Unit {
 public:
  Label(Window& window, const UnitTemplate& t);
  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                 std::intptr_t& result) override;
};

// Text drawn straight onto its parent's picture: it has no system window of
// its own, so whatever lies under it shows around the characters.
class TransLabel : public Unit {
 public:
  TransLabel(Window& window, const UnitTemplate& t);
  ~TransLabel() override;
  std::wstring_view caption() const { return caption_; }
  void SetCaption(std::wstring_view caption);
  // Draws the text into the parent's device context.
  void PaintOnto(void* hdc) const;

 private:
  bool hasSystemWindow() const override { return false; }
  TransLabelSettings settings_;
  std::wstring caption_;
  struct Font;  // the system font, kept out of this header
  std::unique_ptr<Font> font_;
};

class Timer : public Unit {
 public:
  Timer(Window& window, const UnitTemplate& t);
  void Start();
  void Stop();
  void Tick() { RaiseEvent<Event::Tick>(*this); }

 private:
  bool hasSystemWindow() const override { return false; }
  int intervalMs_;
  std::uintptr_t timerId_ = 0;
};

// A field the user types text into: the system's own multi-line edit
// control, so that every input method works in it. It grows and shrinks with
// its text, within its parent's client area. Enter makes a new line; Ctrl+Enter
// ends the text (TextEnded), and so does the focus moving on to another part
// of the program (TextLeft, raised before a press that took the focus); Esc
// drops it (TextDropped). Neither key reaches the window.
class TextField : public Unit {
 public:
  TextField(Window& window, const UnitTemplate& t);
  ~TextField() override;

  // What is typed, lines separated by "\n" as the field shows them: where a
  // line reached the parent's right edge and was wrapped, a line break too.
  std::wstring Text() const;
  void Clear();
  // A new colour or character height also works on an open field with text
  // in it: the text shows in it at once, the field fits the new size, and
  // the chosen text, the caret and the text origin stay where they are (the
  // origin moves only where the parent's right or bottom edge leaves the
  // field too little room, see Fit).
  core::Pixel colour() const { return settings_.textColour; }
  void SetColour(core::Pixel textColour);
  int characterHeight() const { return settings_.characterHeight; }
  void SetCharacterHeight(int characterHeight);
  // Gives the field the keyboard focus, activating its window.
  void Focus();
  // Where the first line of text starts, in the field's own pixels: a mask
  // from TextCoverage placed at (left() + x, top() + y) of the parent lies
  // over the typed text.
  core::PointRecord TextOrigin() const;

  bool OnMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                 std::intptr_t& result) override;
  // Messages of the edit control inside the field, before the control's own handling.
  bool OnEditorMessage(unsigned message, std::uintptr_t wParam, std::intptr_t lParam,
                       std::intptr_t& result);

 private:
  bool CreateEditor();
  // The control's text as it holds it, lines separated by "\r\n".
  std::wstring Typed() const;
  void ApplyFont();
  // Gives the field the size its text takes, within its parent.
  void Fit();

  TextFieldSettings settings_;
  HWND__* editor_ = nullptr;
  std::intptr_t editorProc_ = 0;  // the control's own window procedure
  HBRUSH__* background_ = nullptr;  // the control is painted with it
  bool fitting_ = false;  // Fit moves the field itself
};

// A menu of the window, opened at the pointer.
class Menu : public Unit {
 public:
  Menu(Window& window, const UnitTemplate& t);
  // Shows the menu at the pointer and waits for the choice: the index of the
  // item chosen, or nothing when the menu was closed without one.
  std::optional<int> Open();

 private:
  bool hasSystemWindow() const override { return false; }
  MenuSettings settings_;
};

class CommonDlg : public Unit {
 public:
  CommonDlg(Window& window, const UnitTemplate& t);
  // Shows the save dialog modally; true when the user confirmed a file name.
  bool Open();
  std::wstring FileName() const { return fileName_; }
  void SetInitialFolder(std::wstring_view folder) { initialFolder_ = folder; }

 private:
  bool hasSystemWindow() const override { return false; }
  CommonDlgSettings settings_;
  std::wstring fileName_;
  std::wstring initialFolder_;
};

}  // namespace rt
