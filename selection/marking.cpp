#include "selection/marking.h"

#include <utility>
#include <vector>

#include "capture/capture_window.h"
#include "capture/copy_hotkey.h"
#include "capture/tool_bar.h"
#include "core/selection_aids.h"
#include "runtime/text_coverage.h"
#include "selection/aids.h"
#include "selection/capture_state.h"

namespace {

using core::marks::Mark;
using core::marks::Tool;

constexpr int kKey1 = 0x31;
constexpr int kNumpad1 = 0x61;

MarkingState& Marking() { return Capture().marking; }

// The right and bottom edges are outside: from left 10 to right 15, x may be 10 to 14.
bool Inside(core::Rect r, int x, int y) {
  return x >= r.left && x < r.right() && y >= r.top && y < r.bottom();
}

// Tools whose marks are a box or a line between the press and the pointer.
bool DrawnBetweenTwoPoints(Tool tool) {
  return tool == Tool::Rectangle || tool == Tool::Ellipse || tool == Tool::Arrow ||
         tool == Tool::Mosaic;
}

// Paints the areas anew from the frozen picture, the history's marks and the draft, if there is
// one, so the history and draft must be up to date before the call. KeepFrozenPicture has to come
// before the frozen picture is dereferenced.
void Repaint(std::span<const core::Rect> areas) {
  if (areas.empty()) return;
  KeepFrozenPicture();
  const MarkingState& m = Marking();
  const core::Image& frozen = *Capture().frozen;
  const core::Rect clip = Capture().Selection();
  const Mark* draft = m.draft ? &*m.draft : nullptr;
  画板1().Repaint(areas, [&](core::Image& board, core::Rect area) {
    core::marks::PaintMarks(board, frozen, m.history.marks(), draft, clip, area);
  });
}

void Repaint(const std::vector<core::Rect>& areas) { Repaint(std::span<const core::Rect>(areas)); }

void Latch(std::span<const std::wstring_view> buttons, int chosen) {
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    ToolBarButton(buttons[i]).SetLatched(i == chosen);
  }
}

// The enum values serve as button positions, so the three button lists must keep the order of
// their enums. With no tool chosen, -1 matches no button and all tool buttons come up.
void ShowChoices() {
  const MarkingState& m = Marking();
  Latch(kToolButtons, m.tool ? static_cast<int>(*m.tool) : -1);
  Latch(kSwatchButtons, static_cast<int>(m.swatch));
  Latch(kWidthButtons, static_cast<int>(m.width));
}

void Choose(int mark) {
  if (Marking().chosen == mark) return;
  Marking().chosen = mark;
  RefreshAids();
}

// Colour and width are copied into the mark, so later choices leave it alone. A tool that draws
// between two points gets the press point twice, because DrawDraftTo and WorthKeeping read
// points[1] without checking the size.
Mark NewMark(Tool tool, core::PointRecord at) {
  const MarkingState& m = Marking();
  Mark mark;
  mark.tool = tool;
  mark.colour = core::marks::kSwatches[static_cast<int>(m.swatch)];
  mark.width = m.width;
  mark.points = {at};
  if (DrawnBetweenTwoPoints(tool)) mark.points.push_back(at);
  return mark;
}

// The draft follows the pointer; only what it covered and covers is repainted.
void DrawDraftTo(core::PointRecord p, int modifiers) {
  Mark& draft = *Marking().draft;
  std::vector<core::Rect> areas;
  if (DrawnBetweenTwoPoints(draft.tool)) {
    // The old footprint is taken before the end point moves; otherwise pixels that the draft no
    // longer covers would keep showing it.
    areas = core::marks::Footprint(draft);
    const bool square = (modifiers & rt::kShift) &&
                        (draft.tool == Tool::Rectangle || draft.tool == Tool::Ellipse);
    draft.points[1] = square ? core::marks::Squared(draft.points[0], p) : p;
    for (const core::Rect& r : core::marks::Footprint(draft)) areas.push_back(r);
  } else {
    const core::PointRecord last = draft.points.back();
    // The release often reports the position of the last move again; a path takes no second point
    // for it.
    if (last.x == p.x && last.y == p.y) return;
    draft.points.push_back(p);
    // A path covers each pixel as its nearest segment does: the new segment
    // changes only its own pixels.
    Mark segment = draft;
    segment.points = {last, p};
    areas = core::marks::Footprint(segment);
  }
  Repaint(areas);
}

void DropDraft() {
  MarkingState& m = Marking();
  if (!m.draft) return;
  // The footprint is needed after the draft is gone: Repaint would paint the draft again if it
  // were still set.
  const std::vector<core::Rect> areas = core::marks::Footprint(*m.draft);
  m.draft.reset();
  Repaint(areas);
}

// Whether a mark drawn between two points has anything to show.
bool WorthKeeping(const Mark& draft) {
  if (!DrawnBetweenTwoPoints(draft.tool)) return true;
  const core::PointRecord a = draft.points[0], b = draft.points[1];
  // An arrow needs only some length, a box needs both width and height. From (10,10) to (30,10) an
  // arrow is kept, a rectangle is not.
  if (draft.tool == Tool::Arrow) return a.x != b.x || a.y != b.y;
  return a.x != b.x && a.y != b.y;
}

void KeepDraft() {
  MarkingState& m = Marking();
  if (!m.draft) return;
  Mark draft = std::move(*m.draft);
  if (draft.points.size() == 1) draft.points.push_back(draft.points[0]);  // a click: a dot
  // Reset before either repaint, since Repaint draws any draft on top of the history and the mark
  // would be painted twice or stay on show.
  m.draft.reset();
  if (!WorthKeeping(draft)) {
    Repaint(core::marks::Footprint(draft));
    return;
  }
  Repaint(m.history.Add(std::move(draft)));
}

void OpenTextField(core::PointRecord at) {
  const MarkingState& m = Marking();
  EnterPhase(CapturePhase::Typing);
  rt::TextField& field = 文本框();
  field.Clear();
  field.SetColour(core::marks::kSwatches[static_cast<int>(m.swatch)]);
  field.SetCharacterHeight(core::marks::MeasuresOf(m.width).textHeight);
  // The text starts at the click.
  field.SetLeft(at.x - field.TextOrigin().x);
  field.SetTop(at.y - field.TextOrigin().y);
  field.SetVisible(true);
  field.Focus();
  LendCopyHotkeyToTextField();  // Ctrl+C in the field copies its text
}

void CloseTextField() {
  文本框().SetVisible(false);
  TakeCopyHotkeyFromTextField();
  EnterPhase(CapturePhase::Selected);  // the focus falls back to the window, which hands it to 画板1
}

// A step is finished by the press alone: no draft and no change of phase. Its number is worked out
// from the marks present before it is added.
void PlaceStep(core::PointRecord at) {
  MarkingState& m = Marking();
  Mark step = NewMark(Tool::Step, at);
  step.number = core::marks::NextStepNumber(m.history.marks());
  Repaint(m.history.Add(std::move(step)));
}

void Undo() {
  MarkingState& m = Marking();
  // The index may mean another mark, or none, once the history has changed, so the choice is let
  // go first.
  m.chosen = -1;
  Repaint(m.history.Undo());
  RefreshAids();
}

void Redo() {
  MarkingState& m = Marking();
  m.chosen = -1;
  Repaint(m.history.Redo());
  RefreshAids();
}

}  // namespace

bool ToolChosen() { return Marking().tool.has_value(); }

bool HasMarks() { return !Marking().history.marks().empty(); }

bool MarksTakePress(int x, int y) {
  CaptureState& capture = Capture();
  MarkingState& m = Marking();
  if (m.tool) {
    // With a tool chosen a press outside the selection draws nothing; it
    // starts a new selection only where no mark would be lost with the old.
    if (!Inside(capture.Selection(), x, y)) return HasMarks();
    Choose(-1);
    switch (*m.tool) {
      case Tool::Text:
        OpenTextField({x, y});
        return true;
      case Tool::Step:
        PlaceStep({x, y});
        return true;
      default:
        EnterPhase(CapturePhase::Marking);
        m.draft = NewMark(*m.tool, {x, y});
        return true;
    }
  }
  // Within a handle's or an edge's reach the selection's grip wins over a
  // mark lying under it.
  const core::Grip grip = core::GripAt(capture.Selection(), {x, y}, CapturedScreens());
  const int mark = grip == core::Grip::None || grip == core::Grip::Inside
                       ? core::marks::MarkAt(m.history.marks(), {x, y})
                       : -1;
  Choose(mark);
  if (mark < 0) return false;
  EnterPhase(CapturePhase::MovingMark);
  capture.pressedAt = {x, y};
  return true;
}

bool TakePressThatEndedText() { return std::exchange(Marking().textEndedByPress, false); }

void ForgetTextEndedByPress() { Marking().textEndedByPress = false; }

bool MarksShowPointer(int x, int y) {
  const CaptureState& capture = Capture();
  const MarkingState& m = Marking();
  if (m.tool) {
    // Outside, where a press does what it does with no tool, the pointer says so too.
    if (!Inside(capture.Selection(), x, y) && !HasMarks()) return false;
    画板1().SetPointer(!Inside(capture.Selection(), x, y) ? rt::Pointer::Arrow
                       : *m.tool == Tool::Text            ? rt::Pointer::IBeam
                                                          : rt::Pointer::CrossHair);
    return true;
  }
  const core::Grip grip = core::GripAt(capture.Selection(), {x, y}, CapturedScreens());
  if (grip != core::Grip::None && grip != core::Grip::Inside) return false;
  if (core::marks::MarkAt(m.history.marks(), {x, y}) < 0) return false;
  画板1().SetPointer(rt::Pointer::Move);
  return true;
}

void DrawDraft(int x, int y, int modifiers) { DrawDraftTo({x, y}, modifiers); }

void KeepDraftAt(int x, int y, int modifiers) {
  DrawDraftTo({x, y}, modifiers);
  KeepDraft();
  EnterPhase(CapturePhase::Selected);
}

void DropDraftMark() {
  DropDraft();
  EnterPhase(CapturePhase::Selected);
}

void MoveChosenMark(int x, int y) {
  const CaptureState& capture = Capture();
  MarkingState& m = Marking();
  Repaint(m.history.Drag(m.chosen, x - capture.pressedAt.x, y - capture.pressedAt.y));
  RefreshAids();
}

void EndMarkMove() {
  Marking().history.EndDrag();
  EnterPhase(CapturePhase::Selected);
}

void PutMarkBack() {
  MarkingState& m = Marking();
  Repaint(m.history.Drag(m.chosen, 0, 0));
  m.history.EndDrag();
  EnterPhase(CapturePhase::Selected);
  RefreshAids();
}

// The right button never throws marks away: it puts a chosen tool down and
// lets go of a chosen mark. Only with no marks is it the selection's (Back).
bool MarksTakeRightPress() {
  MarkingState& m = Marking();
  if (m.tool) {
    ChooseTool(*m.tool);
    return true;
  }
  if (!HasMarks()) return false;
  Choose(-1);
  return true;
}

void ChooseToolByKey(int key) {
  for (const int first : {kKey1, kNumpad1}) {
    if (key >= first && key < first + core::marks::kToolCount) ChooseTool(static_cast<Tool>(key - first));
  }
}

void UndoMark() { Undo(); }
void RedoMark() { Redo(); }

void DeleteChosenMark() {
  MarkingState& m = Marking();
  if (m.chosen < 0) return;
  const int chosen = std::exchange(m.chosen, -1);
  Repaint(m.history.Remove(chosen));
  RefreshAids();
}

void ChooseTool(Tool tool) {
  MarkingState& m = Marking();
  EndTyping();
  if (m.tool == tool) {
    m.tool.reset();
  } else {
    m.tool = tool;
    画板1().PrepareToDraw();  // the copy of the frozen picture made now, not at the first stroke
  }
  Choose(-1);
  ShowChoices();
}

// An open field takes the new colour and size at once: the mark is what it shows.
void ChooseSwatch(core::marks::Swatch swatch) {
  Marking().swatch = swatch;
  if (Capture().phase == CapturePhase::Typing) 文本框().SetColour(core::marks::kSwatches[static_cast<int>(swatch)]);
  ShowChoices();
}

void ChooseWidth(core::marks::Width width) {
  Marking().width = width;
  if (Capture().phase == CapturePhase::Typing) {
    文本框().SetCharacterHeight(core::marks::MeasuresOf(width).textHeight);
  }
  ShowChoices();
}

// Does nothing outside Typing, so callers such as the cutting out may call it at any time.
void EndTyping() {
  if (Capture().phase != CapturePhase::Typing) return;
  rt::TextField& field = 文本框();
  const std::wstring typed = field.Text();
  const core::PointRecord origin = field.TextOrigin();
  // Adds back the origin that OpenTextField subtracted: a click at x 200 with an origin of 3 puts
  // the field at 197, and the mark at 200 again.
  const core::PointRecord at{field.left() + origin.x, field.top() + origin.y};
  CloseTextField();
  // Blank text leaves no mark and no entry to undo.
  if (typed.find_first_not_of(L" \t\r\n") == std::wstring::npos) return;
  MarkingState& m = Marking();
  Mark text = NewMark(Tool::Text, at);
  text.text = rt::TextCoverage(typed, core::marks::MeasuresOf(m.width).textHeight);
  text.typed = typed;
  Repaint(m.history.Add(std::move(text)));
}

// The field lost the focus, as to a press on the board, delivered just after.
void EndTypingByFocusLoss() {
  if (Capture().phase != CapturePhase::Typing) return;
  Marking().textEndedByPress = true;
  EndTyping();
}

void DropTyping() {
  if (Capture().phase == CapturePhase::Typing) CloseTextField();
}

void CloseWhatThePhaseOpened() {
  switch (Capture().phase) {
    case CapturePhase::Typing:
      CloseTextField();
      return;
    case CapturePhase::Marking:
      DropDraftMark();
      return;
    case CapturePhase::MovingMark:
      EndMarkMove();
      return;
    default:
      return;
  }
}

// Repaint clips to the current selection, so that must already be `now` when this is called.
void MarksFollowSelection(core::Rect before, core::Rect now) {
  if (!HasMarks()) return;
  core::Rect marked;
  for (const Mark& mark : Marking().history.marks()) marked = core::Union(marked, core::marks::Bounds(mark));
  std::vector<core::Rect> areas;
  for (const auto& [from, without] : {std::pair{before, now}, std::pair{now, before}}) {
    // Only what one rectangle has and the other lacks can change. Moving from x 100 to 300 to x
    // 150 to 350 leaves the strips 100 to 150 and 300 to 350, each then cut down to where marks
    // are.
    for (const core::Rect& r : core::Difference(from, {without})) {
      const core::Rect part = core::Intersect(r, marked);
      if (!part.empty()) areas.push_back(part);
    }
  }
  Repaint(areas);
}

void ForgetMarks() {
  CloseWhatThePhaseOpened();
  MarkingState& m = Marking();
  m.history = core::marks::MarkHistory();
  m.draft.reset();
  m.chosen = -1;
  m.textEndedByPress = false;
}

void PlaceToolBar() {
  const core::Screens& screen = CapturedScreens();
  const core::Rect selection = Capture().Selection();
  const core::Image readout = core::ReadoutLabel(selection);
  const core::PointRecord at = core::PlaceToolBar(
      {图片框().left(), 图片框().top()}, {图片框().width(), 图片框().height()},
      {图片框_工具().width(), 图片框_工具().height()}, screen,
      core::PlaceReadout(selection, {readout.width, readout.height}, screen));
  图片框_工具().SetLeft(at.x);
  图片框_工具().SetTop(at.y);
}

void ShowToolBar() {
  // Placed and latched while still hidden, so the bar does not first appear at its old place with
  // old choices.
  PlaceToolBar();
  ShowChoices();
  图片框_工具().SetVisible(true);
}
