/*
 * Starts the runtime, builds and shows windows from templates, pumps their messages and ends the
 * process. Start must come first, since it registers the window classes and checks the templates;
 * LoadStartWindow and LoadModal then build windows, and RunMessageLoop or the modal loop passes
 * messages through one dispatcher. The list of loaded windows in the shared state decides when
 * those loops stop and which windows EndProgram destroys. Hotkey presses take a separate path,
 * from the watched window to one target, and the rest serves drawing, screen pictures, folders and
 * transparency.
 */
#include "runtime/runtime.h"

#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <set>

#include "runtime/failure.h"
#include "runtime/handles.h"
#include "runtime/internal.h"

namespace rt {
namespace {

struct State {
  bool ending = false;
  // Remembers whether OleInitialize succeeded, because only a successful call may be balanced by
  // OleUninitialize.
  bool oleStarted = false;
  void (*endRoutine)() = nullptr;
  std::vector<Window*> loaded;
  // These windows are owned, unlike the plain pointers in loaded: clearing the vector deletes
  // them.
  std::vector<std::unique_ptr<Window>> retired;
};

State& state() {
  static State s;
  return s;
}

struct HotkeyWatch {
  HWND target = nullptr;   // one target for all registrations
  HWND watched = nullptr;  // the window whose messages are watched
  int registrations = 0;
  // Counts attempts, refused ones included, and never goes down, so an identifier is not handed
  // out twice.
  int issued = 0;
};
constexpr int kFirstHotkeyId = 33001;

HotkeyWatch& hotkeys() {
  static HotkeyWatch h;
  return h;
}

// Which handler type each event delivers to, and which kind raises it.
bool Fits(Event event, const Handler& handler, std::optional<Kind> kind) {
  // An empty kind stands for the window itself. It never equals a Kind, so a window can bind only
  // Created and Destroying, and a unit can bind neither.
  switch (event) {
    case Event::Created:
    case Event::Destroying:
      return !kind && std::holds_alternative<PlainHandler>(handler);
    case Event::Clicked:
      return kind == Kind::PicBtn && std::holds_alternative<PlainHandler>(handler);
    case Event::DoubleClicked:
    case Event::LeftPressed:
    case Event::MouseMoved:
    case Event::LeftReleased:
      return kind == Kind::DrawPanel && std::holds_alternative<MouseHandler>(handler);
    case Event::KeyPressed:
      return kind == Kind::DrawPanel && std::holds_alternative<PairHandler>(handler);
    case Event::Feedback:
      return kind == Kind::Label && std::holds_alternative<PairHandler>(handler);
    case Event::Tick:
      return kind == Kind::Timer && std::holds_alternative<PlainHandler>(handler);
  }
  return false;
}

bool TemplateIsSound(const WindowTemplate& t) {
  std::set<std::wstring_view> names;
  for (const UnitTemplate& u : t.units) {
    // insert reports false in second for a name that is already in the set, which is how
    // duplicates are found.
    if (u.name.empty() || !names.insert(u.name).second) return false;
  }
  auto kindOf = [&](std::wstring_view name) -> std::optional<Kind> {
    for (const UnitTemplate& u : t.units) {
      if (u.name == name) return KindOf(u.settings);
    }
    return std::nullopt;
  };
  for (const UnitTemplate& u : t.units) {
    // Runs after all names are collected, so a unit may name a parent that stands later in the
    // template.
    if (!u.parent.empty() && (!names.count(u.parent) || u.parent == u.name)) return false;
  }
  for (const Binding& b : t.bindings) {
    if (!b.unit.empty() && !names.count(b.unit)) return false;
    // A binding without a unit name belongs to the window and is checked with no kind.
    if (!Fits(b.event, b.handler, b.unit.empty() ? std::nullopt : kindOf(b.unit))) return false;
  }
  return t.rect.width > 0 && t.rect.height > 0;
}

void RegisterClasses() {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW window{};
  window.cbSize = sizeof(window);
  // Without CS_DBLCLKS the system sends two ordinary presses and no double-click message.
  window.style = CS_DBLCLKS;
  window.lpfnWndProc = WindowProc;
  window.hInstance = instance;
  window.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window.lpszClassName = kWindowClass;
  RegisterClassExW(&window);

  WNDCLASSEXW unit{};
  unit.cbSize = sizeof(unit);
  unit.style = CS_DBLCLKS;
  unit.lpfnWndProc = UnitProc;
  unit.hInstance = instance;
  unit.lpszClassName = kUnitClass;
  RegisterClassExW(&unit);
}

bool IsLoaded(const Window* w) {
  const auto& loaded = state().loaded;
  return std::find(loaded.begin(), loaded.end(), w) != loaded.end();
}

Window* RuntimeWindowOf(HWND hwnd) {
  // Climbs from a unit's handle to its top-level window, so a message for either finds the same
  // Window.
  const HWND root = GetAncestor(hwnd, GA_ROOT);
  for (Window* w : state().loaded) {
    if (w->native().value == root) return w;
  }
  return nullptr;
}

// A plain Esc, for a window whose Esc closes it or for any unit on it, is
// taken by the window before any unit sees it: the window gets a close request.
bool TakenByWindow(const MSG& msg) {
  // WM_SYSKEYDOWN is included because key presses also arrive that way when no window has the
  // keyboard focus; with Alt held, the modifier test below turns them down.
  if ((msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) || msg.wParam != VK_ESCAPE) {
    return false;
  }
  Window* w = RuntimeWindowOf(msg.hwnd);
  if (!w || !w->source().settings.escCloses || ModifierState() != 0) return false;
  // The close request is handled before this returns, so w may no longer be loaded afterwards and
  // is not touched again.
  SendMessageW(w->native().value, WM_CLOSE, 0, 0);
  return true;
}

void Dispatch(const MSG& msg) {
  if (!TakenByWindow(msg)) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  // Deletion waits until the close request or DispatchMessageW has returned, instead of happening
  // inside RetireWindow.
  state().retired.clear();
}

void Show(Window& w) {
  const HWND hwnd = w.native().value;
  ShowWindow(hwnd, SW_SHOW);
  // Paints now instead of leaving the first WM_PAINT to the message loop.
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  w.StartTimers();
}

}  // namespace

bool Ending() { return state().ending; }
std::vector<Window*>& LoadedWindows() { return state().loaded; }

void RetireWindow(Window* window) { state().retired.emplace_back(window); }

int ModifierState() {
  // A negative value means the key is down. GetKeyState follows the messages taken from the queue,
  // so the result matches the key message being handled; Ctrl with Alt gives 1 | 4 = 5.
  return (GetKeyState(VK_CONTROL) < 0 ? kCtrl : 0) | (GetKeyState(VK_SHIFT) < 0 ? kShift : 0) |
         (GetKeyState(VK_MENU) < 0 ? kAlt : 0);
}

// COLORREF keeps red in its lowest byte, so the channels are taken apart and packed again rather
// than copied as one number.
core::Pixel ToPixel(COLORREF c) { return core::Rgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

core::Pixel Resolve(const Colour& colour) {
  if (const auto* p = std::get_if<core::Pixel>(&colour)) return *p;
  return ToPixel(GetSysColor(COLOR_BTNFACE));
}

std::optional<core::Image> LoadArtwork(ArtworkId id, bool& missing) {
  // Having no artwork is not an error: missing stays as the caller left it.
  if (id == kNoArtwork) return std::nullopt;
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10) /* RT_RCDATA */);
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const void* data = loaded ? LockResource(loaded) : nullptr;
  std::optional<core::Image> picture;
  if (data) {
    // The bytes are read in place from the module's resource, which needs no release.
    picture = core::ReadPictureBytes(
        {static_cast<const std::uint8_t*>(data), SizeofResource(module, found)});
  }
  if (!picture) missing = true;
  return picture;
}

BITMAPINFO TopDownBitmapInfo(int width, int rows) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -rows;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}

void PaintImage(HDC dc, const core::Image& image, core::Rect area) {
  // The area may reach beyond the image or miss it; only the common part is drawn.
  area = core::Intersect(area, image.bounds());
  if (area.empty()) return;
  // A top-down bitmap that starts at the area's first row: no bottom-up
  // arithmetic for partial updates.
  const BITMAPINFO bmi = TopDownBitmapInfo(image.width, area.height);
  // Source y is 0 because the bits pointer is already at area.top. An area at left 20, top 100,
  // size 50 by 8 reads columns 20 to 69 of an 8-row bitmap.
  StretchDIBits(dc, area.left, area.top, area.width, area.height, area.left, 0, area.width,
                area.height, image.row(area.top), &bmi, DIB_RGB_COLORS, SRCCOPY);
}

void WatchHotkeyMessage(HWND hwnd, UINT message, WPARAM wParam) {
  const HotkeyWatch& h = hotkeys();
  if (message != WM_HOTKEY || !h.watched || hwnd != h.watched) return;
  const auto id = static_cast<int>(wParam);
  // Accepts only identifiers given out here: after three attempts, 33001 to 33003. Other hotkeys
  // of the same window are ignored.
  if (id >= kFirstHotkeyId && id < kFirstHotkeyId + h.issued && h.target) {
    // Sent, not posted: the target has handled the press before the window's own handling goes on.
    SendMessageW(h.target, kFeedbackMessage, wParam, 0);
  }
}

void Start(std::initializer_list<const WindowTemplate*> templates) {
  State& s = state();
  // OLE already running on this thread also counts as success and needs its own matching
  // OleUninitialize.
  s.oleStarted = SUCCEEDED(OleInitialize(nullptr));
  RegisterClasses();
  for (const WindowTemplate* t : templates) {
    // Every template is checked before any window is built, so a bad one shows at start and not
    // when its window is first loaded.
    if (!TemplateIsSound(*t)) FailRuntime(Failure::TemplateData);
  }
}

void RegisterEndRoutine(void (*routine)()) { state().endRoutine = routine; }

Window& LoadStartWindow(const WindowTemplate& t) {
  Window* w = BuildWindow(t);
  if (!w) FailRuntime(Failure::StartWindow);
  Show(*w);
  return *w;
}

Window* Loaded(const WindowTemplate& t) {
  for (Window* w : state().loaded) {
    // Compares addresses, not contents: a copy of a template would not find the window built from
    // the original.
    if (&w->source() == &t) return w;
  }
  return nullptr;
}

Window& LoadedWindow(const WindowTemplate& t) {
  Window* w = Loaded(t);
  if (!w) FailRuntime(Failure::UnitAccess);
  return *w;
}

void LoadModal(const WindowTemplate& t) {
  if (Window* open = Loaded(t)) {
    const HWND hwnd = open->native().value;
    if (IsIconic(hwnd)) ShowWindow(hwnd, SW_RESTORE);
    SetForegroundWindow(hwnd);
    BringWindowToTop(hwnd);
    return;
  }
  Window* w = BuildWindow(t);
  // Nothing has been disabled yet, so a failed build leaves the other windows usable.
  if (!w) return;

  std::vector<HWND> disabled;
  for (Window* other : state().loaded) {
    const HWND h = other->native().value;
    // Only windows that were enabled are recorded. If A opens B and B opens C, C disables just B;
    // closing C enables B again, while A stays disabled until B is gone.
    if (other != w && IsWindowEnabled(h)) {
      EnableWindow(h, FALSE);
      disabled.push_back(h);
    }
  }
  Show(*w);
  // The window's own loop: it runs inside the caller until the window is gone.
  MSG msg;
  while (IsLoaded(w)) {
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0) {
      PostQuitMessage(static_cast<int>(msg.wParam));  // for the outer loop
      break;
    }
    if (got < 0) break;
    Dispatch(msg);
  }
  for (HWND h : disabled) {
    // A recorded window may have been destroyed while the modal loop ran.
    if (IsWindow(h)) EnableWindow(h, TRUE);
  }
}

// The list is tested before waiting, because GetMessageW could block forever once the last window
// is gone. A quit message (0) or an error (-1) also ends the loop.
void RunMessageLoop() {
  MSG msg;
  while (!state().loaded.empty() && GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void EndProgram(int exitCode) {
  State& s = state();
  s.ending = true;  // no handler of the program runs from here on
  // A copy, since destroying windows can change the loaded list during the walk.
  const std::vector<Window*> windows = s.loaded;
  for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
    // Newest first; the check skips a window that went away together with one destroyed earlier in
    // this loop.
    if (IsLoaded(*it)) DestroyWindow((*it)->native().value);
  }
  // The pointer is cleared before the call, so the routine cannot run a second time even if it
  // ends the program itself.
  if (auto routine = std::exchange(s.endRoutine, nullptr)) routine();
  if (s.oleStarted) OleUninitialize();
  ExitProcess(static_cast<UINT>(exitCode));
}

void RunProgram(int (*entry)()) { EndProgram(entry()); }

int ScreenWidth() { return GetSystemMetrics(SM_CXSCREEN); }
int ScreenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

core::PictureBytes ScreenSnapshot() {
  const int w = ScreenWidth(), h = ScreenHeight();
  if (w <= 0 || h <= 0) return {};
  WindowDC screen(nullptr);
  MemoryDC dc(CreateCompatibleDC(screen.get()));
  if (!screen || !dc) return {};
  const BITMAPINFO bmi = TopDownBitmapInfo(w, h);
  void* bits = nullptr;
  // The section gives direct access to its pixels through bits, which stay valid only while the
  // section lives.
  GdiBitmap section(CreateDIBSection(screen.get(), &bmi, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!section || !bits) return {};
  {
    // The inner scope puts the old bitmap back into the DC before the section is deleted; a bitmap
    // still selected cannot be deleted properly.
    SelectRestorer selected(dc.get(), section.get());
    // A plain source copy: no CAPTUREBLT, and the pointer is never part of a blit.
    if (!BitBlt(dc.get(), 0, 0, w, h, screen.get(), 0, 0, SRCCOPY)) return {};
  }
  // GDI may batch drawing calls; the copy must be complete before the pixels are read directly.
  GdiFlush();
  core::Image image(w, h, 0);
  const auto* pixels = static_cast<const core::Pixel*>(bits);
  // The top byte of a 32-bit GDI pixel carries no colour and is cleared: 0xFF102030 becomes
  // 0x00102030.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = pixels[i] & 0x00FFFFFFu;
  return core::MakePictureBytes(image);
}

std::wstring SpecialFolder(int kind) {
  constexpr struct {
    int kind;
    int csidl;
  } kFolders[] = {{kDesktopFolder, CSIDL_DESKTOPDIRECTORY}};
  for (const auto& f : kFolders) {
    if (f.kind != kind) continue;
    wchar_t path[MAX_PATH] = {};
    // Without CSIDL_FLAG_CREATE: a missing folder is not made.
    if (FAILED(SHGetFolderPathW(nullptr, f.csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0]) {
      return {};
    }
    std::wstring folder(path);
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
  }
  return {};
}

int RegisterHotkey(NativeHandle window, NativeHandle target, int modifierCode, int keyCode) {
  HotkeyWatch& h = hotkeys();
  h.target = target.value;
  // Translates the runtime's own bits to the system's, whose values differ: 5 (Ctrl and Alt)
  // becomes MOD_CONTROL | MOD_ALT.
  const UINT modifiers = ((modifierCode & kCtrl) ? MOD_CONTROL : 0) |
                         ((modifierCode & kShift) ? MOD_SHIFT : 0) |
                         ((modifierCode & kAlt) ? MOD_ALT : 0);
  // The first window given stays the watched one until the last registration ends.
  if (!h.watched) h.watched = window.value;
  // The number is used up even when the system refuses the combination, so the next attempt gets a
  // fresh one.
  const int id = kFirstHotkeyId + h.issued++;
  if (!RegisterHotKey(window.value, id, modifiers, static_cast<UINT>(keyCode))) return 0;
  ++h.registrations;
  return id;
}

bool UnregisterHotkey(NativeHandle window, int identifier) {
  HotkeyWatch& h = hotkeys();
  // Only a registration that really ends is uncounted: a refused one (id 0)
  // never counted, and the watch stays while others remain.
  if (!UnregisterHotKey(window.value, identifier)) return false;
  // Ending the last registration frees the watch for another window; issued is kept, so numbering
  // goes on.
  if (--h.registrations == 0) h.watched = nullptr;
  return true;
}

void SetWindowTransparency(NativeHandle window, int opacity) {
  // A value outside 0 to 255 means fully opaque: both -1 and 300 become 255.
  if (opacity < 0 || opacity > 255) opacity = 255;
  const HWND hwnd = window.value;
  // The layered style must be set before the opacity can be applied; OR keeps the window's other
  // extended styles.
  SetWindowLongPtrW(hwnd, GWL_EXSTYLE, GetWindowLongPtrW(hwnd, GWL_EXSTYLE) | WS_EX_LAYERED);
  SetLayeredWindowAttributes(hwnd, 0, static_cast<BYTE>(opacity), LWA_ALPHA);
}

}  // namespace rt
