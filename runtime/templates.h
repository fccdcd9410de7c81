#pragma once
// Window templates: a window and its units described as data. A reader can hold
// a template next to the window's design table and see the same rows.
#include <optional>
#include <span>
#include <string_view>
#include <variant>

#include "core/image.h"
#include "core/kept_image.h"

namespace rt {

// Every kind of unit, once: the kind `K` has its settings in `KSettings` and
// its unit class `K` (units.h). The order of this list is the order of Kind
// and of the Settings variant, so the one cannot drift from the other.
#define RT_UNIT_KINDS(X) \
  X(Label)               \
  X(PicBtn)              \
  X(PicBox)              \
  X(CommonDlg)           \
  X(DrawPanel)           \
  X(TransLabel)          \
  X(Timer)               \
  X(TextField)           \
  X(Menu)

#define RT_KIND_ENUMERATOR(kind) kind,
enum class Kind { RT_UNIT_KINDS(RT_KIND_ENUMERATOR) };
#undef RT_KIND_ENUMERATOR

// The system's pointers a unit may show (internal.h maps them to the system's).
enum class Pointer {
  Arrow,
  CrossHair,
  Move,              // four-way arrow
  SizeLeftRight,     // left and right edge
  SizeUpDown,        // top and bottom edge
  SizeDiagonal,      // top-left and bottom-right corner
  SizeAntiDiagonal,  // top-right and bottom-left corner
  IBeam              // the text pointer
};

// The system's button-face colour, resolved when a unit is built.
struct SystemColour {};
using Colour = std::variant<SystemColour, core::Pixel>;

// Pictures are stored in the program as artwork resources, by number.
using ArtworkId = int;
constexpr ArtworkId kNoArtwork = 0;

struct DrawPanelSettings {
  core::Pen pen{core::Rgb(0, 0, 0), 1};
  core::Brush brush{false, core::Rgb(255, 255, 255)};
  Colour background = SystemColour{};
  // On: the kept image keeps its own size when the board is resized, and the
  // board shows it scaled to its client area (inside the frame), pixel for
  // pixel without smoothing. What is saved or copied is the kept image as it is.
  bool showsScaled = false;
  // A frame of one colour, 1 pixel wide, round the shown picture at the
  // board's edge; on the screen only, never in the kept image.
  std::optional<core::Pixel> frame = std::nullopt;
  // Always on for this program's boards: pictures tile from the top-left and
  // every board keeps its drawing.
};

struct PicBoxSettings {
  ArtworkId picture = kNoArtwork;  // displayed stretched over the whole box
};

struct PicBtnSettings {
  ArtworkId normal = kNoArtwork;
  ArtworkId hover = kNoArtwork;
  ArtworkId pressed = kNoArtwork;
  // Shown beside the button while the pointer rests on it, in the user's
  // interface language: Chinese where it is Chinese, English otherwise.
  std::wstring_view tipChinese;
  std::wstring_view tipEnglish;
};

struct LabelSettings {
  std::wstring_view caption;
};

struct TransLabelSettings {
  std::wstring_view caption;
  core::Pixel textColour = core::Rgb(0, 0, 0);
  std::wstring_view font;
  int characterHeight = 12;  // pixels
  int charset = 0;           // the system's character-set code (GB2312 is 134)
};

struct TimerSettings {
  int intervalMs = 1000;
};

// A field the user types text into, with the system's own input methods.
struct TextFieldSettings {
  int characterHeight = 16;  // pixels
  core::Pixel textColour = core::Rgb(0, 0, 0);
  core::Pixel background = core::Rgb(255, 255, 255);
};

// One item of a menu, in both of the program's languages.
struct MenuItem {
  std::wstring_view chinese;
  std::wstring_view english;
};

// A menu that opens at the pointer; its items in the user's interface language.
struct MenuSettings {
  std::span<const MenuItem> items;
};

struct CommonDlgSettings {
  std::wstring_view title;       // empty: the system's own title
  std::wstring_view filter;      // "description|pattern|description|pattern"
  int initialFilter = 1;         // from 1
  std::wstring_view defaultExtension;  // without the dot
  bool askBeforeOverwriting = true;
  bool folderMustExist = true;
  bool keepCurrentFolder = true;
};

namespace detail {
template <class First, class... Rest>
struct VariantOfRest {
  using type = std::variant<Rest...>;
};
}  // namespace detail
#define RT_SETTINGS_ALTERNATIVE(kind) , kind##Settings
using Settings =
    detail::VariantOfRest<void RT_UNIT_KINDS(RT_SETTINGS_ALTERNATIVE)>::type;
#undef RT_SETTINGS_ALTERNATIVE

constexpr Kind KindOf(const Settings& s) { return static_cast<Kind>(s.index()); }

struct UnitTemplate {
  std::wstring_view name;
  std::wstring_view parent;  // empty: the window itself
  core::Rect rect;           // in the parent's client area
  bool visible = true;
  bool takesFocus = false;   // may hold the keyboard focus and takes it on a press
  Pointer pointer = Pointer::Arrow;
  Settings settings;
};

// Every event, once: the class that raises it (the window itself or a unit
// class) and the handler type it is delivered to. The template check, the
// binding slots and every Raise call read this list (events.h).
#define RT_EVENTS(X)                                                                     \
  X(Created, Window, PlainHandler)        /* before the window is first shown */        \
  X(Destroying, Window, PlainHandler)     /* never during the end of the program */     \
  X(Activated, Window, PlainHandler)      /* it became the active window */             \
  X(Deactivated, Window, PlainHandler)    /* another window became active */            \
  X(Clicked, PicBtn, PlainHandler)                                                      \
  X(DoubleClicked, DrawPanel, MouseHandler)                                             \
  X(LeftPressed, DrawPanel, MouseHandler) /* the board keeps the mouse until release */ \
  X(MouseMoved, DrawPanel, MouseHandler)                                                \
  X(LeftReleased, DrawPanel, MouseHandler)                                              \
  X(MouseLost, DrawPanel, PlainHandler)   /* the system took the mouse during a press */ \
  X(RightPressed, DrawPanel, MouseHandler)                                              \
  X(RightPressedOnWindow, Window, PlainHandler) /* on it or a unit that takes no right press */ \
  X(WheelTurned, DrawPanel, PairHandler)  /* notches, away from the user > 0; modifiers */ \
  X(KeyPressed, DrawPanel, PairHandler)   /* key code, modifiers */                     \
  X(Feedback, Label, PairHandler)         /* two integers */                            \
  X(Tick, Timer, PlainHandler)                                                          \
  X(TextEnded, TextField, PlainHandler)   /* Ctrl+Enter */                              \
  X(TextLeft, TextField, PlainHandler)    /* the focus moved on in the program */       \
  X(TextDropped, TextField, PlainHandler) /* Esc in the field */                        \
  X(WindowsFound, Window, PlainHandler)   /* the walk begun at start is ready (window_walk.h) */

#define RT_EVENT_ENUMERATOR(event, raiser, handler) event,
enum class Event { RT_EVENTS(RT_EVENT_ENUMERATOR) };
#undef RT_EVENT_ENUMERATOR
#define RT_COUNT_EVENT(event, raiser, handler) +1
constexpr int kEventCount = 0 RT_EVENTS(RT_COUNT_EVENT);
#undef RT_COUNT_EVENT

// Modifier-key state delivered with mouse and key events.
constexpr int kCtrl = 1;
constexpr int kShift = 2;
constexpr int kAlt = 4;

class Window;
class Unit;

// Who raised an event: the loaded window, and the unit on it when a unit
// raised it. Several windows of one template can be loaded at once; this is
// how a handler tells them apart.
struct EventSource {
  Window& window;
  Unit* unit = nullptr;  // nothing: the window itself
};

using PlainHandler = void (*)();
// Positions are signed: while a board keeps the mouse, the pointer may be
// left of or above it.
using MouseHandler = void (*)(int x, int y, int modifiers);
// Key presses (key code, modifiers) and feedback (two integers) both deliver a pair.
using PairHandler = void (*)(int first, int second);
// The same handlers, also told where the event came from. Every event may be
// bound to either form of its handler type.
using SourcedPlainHandler = void (*)(const EventSource& source);
using SourcedMouseHandler = void (*)(const EventSource& source, int x, int y, int modifiers);
using SourcedPairHandler = void (*)(const EventSource& source, int first, int second);
using Handler = std::variant<PlainHandler, MouseHandler, PairHandler, SourcedPlainHandler,
                             SourcedMouseHandler, SourcedPairHandler>;

struct Binding {
  std::wstring_view unit;  // empty: the window itself
  Event event;
  Handler handler;
};

struct WindowSettings {
  std::wstring_view title;
  bool escCloses = true;       // a plain Esc closes the window
  bool shownInTaskbar = true;
  Pointer pointer = Pointer::CrossHair;
  bool alwaysOnTop = false;
  // An always-on-top window that goes back above any window of another
  // program placed over it while it is shown (the frozen picture). Off for
  // windows that share the screen with others, such as pinned pictures: two
  // of them would trade places for ever.
  bool staysAboveOtherPrograms = false;
  // Off: shown without being made the active window, and a click does not
  // make it one either; the keyboard stays where it was.
  bool activatedWhenShown = true;
  // The program's windows are all borderless, created centred on the screen at
  // their design size, and Enter never moves the focus on.
};

struct WindowTemplate {
  std::wstring_view name;
  core::Rect rect;  // only the size counts: windows are created centred
  WindowSettings settings;
  std::span<const UnitTemplate> units;  // earlier rows lie above later ones
  std::span<const Binding> bindings;
};

}  // namespace rt
