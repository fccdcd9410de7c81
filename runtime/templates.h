#pragma once
// Window templates: a window and its units described as data. A reader can hold
// a template next to the window's design table and see the same rows.
#include <span>
#include <string_view>
#include <variant>

#include "core/image.h"
#include "core/kept_image.h"

namespace rt {

enum class Kind { Label, PicBtn, PicBox, CommonDlg, DrawPanel, TransLabel, Timer };
enum class Pointer { Arrow, CrossHair };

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

struct CommonDlgSettings {
  std::wstring_view title;       // empty: the system's own title
  std::wstring_view filter;      // "description|pattern|description|pattern"
  int initialFilter = 1;         // from 1
  std::wstring_view defaultExtension;  // without the dot
  bool askBeforeOverwriting = true;
  bool folderMustExist = true;
  bool keepCurrentFolder = true;
};

using Settings = std::variant<LabelSettings, PicBtnSettings, PicBoxSettings, CommonDlgSettings,
                              DrawPanelSettings, TransLabelSettings, TimerSettings>;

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

enum class Event {
  Created,        // window, before it is first shown
  Destroying,     // window, about to be destroyed (never during the end of the program)
  Clicked,        // PicBtn
  DoubleClicked,  // DrawPanel: x, y, modifiers
  LeftPressed,    // DrawPanel: x, y, modifiers
  MouseMoved,     // DrawPanel: x, y, modifiers
  LeftReleased,   // DrawPanel: x, y, modifiers
  RightPressed,   // DrawPanel: x, y, modifiers
  KeyPressed,     // DrawPanel: key code, modifiers
  Feedback,       // Label: two integers
  Tick,           // Timer
};
constexpr int kEventCount = static_cast<int>(Event::Tick) + 1;

// Modifier-key state delivered with mouse and key events.
constexpr int kCtrl = 1;
constexpr int kShift = 2;
constexpr int kAlt = 4;

using PlainHandler = void (*)();
using MouseHandler = void (*)(int x, int y, int modifiers);
// Key presses (key code, modifiers) and feedback (two integers) both deliver a pair.
using PairHandler = void (*)(int first, int second);
using Handler = std::variant<PlainHandler, MouseHandler, PairHandler>;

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
  // The program's windows are all borderless, created centred on the screen at
  // their design size, not always on top, and Enter never moves the focus on.
};

struct WindowTemplate {
  std::wstring_view name;
  core::Rect rect;  // only the size counts: windows are created centred
  WindowSettings settings;
  std::span<const UnitTemplate> units;  // earlier rows lie above later ones
  std::span<const Binding> bindings;
};

}  // namespace rt
