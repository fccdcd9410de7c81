// wintool: the Windows side of the end-to-end test bed. Console program,
// prints UTF-8 to stdout.
//
//   wintool desktop                     the desktop folder
//   wintool try-hotkey                  "free" (exit 0) when Ctrl+C can be
//                                       registered, else "taken" (exit 1)
//   wintool hold-hotkey SECONDS         register Ctrl+C, print "held" or
//                                       "refused" (exit 1), keep it SECONDS
//   wintool read-box TITLE TIMEOUT_MS [leave]
//                                       wait for a visible top-level window
//                                       titled TITLE, print "static: TEXT" for
//                                       each text static control (CR, LF, tab
//                                       and backslash written as \r \n \t
//                                       and a doubled backslash), press its OK
//                                       button unless "leave" is given; exit 2
//                                       on timeout, after a "seen: TITLE" line
//                                       for each visible top-level window
//   wintool clipboard-bmp OUT.bmp       write the clipboard bitmap as a 24-bit
//                                       bottom-up BMP, print "WxH BPP
//                                       COMPRESSION" of the clipboard's DIB
//                                       (or "WxH bitmap"); exit 1 if none
//   wintool clipboard-formats PREFIX    write what the clipboard holds in each
//                                       picture format, each as its bytes
//                                       are: PREFIX.bitmap.bmp (CF_BITMAP read
//                                       back as a 24-bit BMP), PREFIX.dib (the
//                                       CF_DIB block), PREFIX.png (the "PNG"
//                                       block); a file only for a format that
//                                       is there; print "formats:" and the
//                                       formats offered in order (numbers, or
//                                       names for registered ones); exit 1 if
//                                       the clipboard cannot be opened
//   wintool hold-clipboard MS           open the clipboard, print "open",
//                                       keep it open MS milliseconds
//   wintool set-clipboard-text TEXT     put TEXT on the clipboard as text
//   wintool text-window TEXT SECONDS    show a window with an edit field that
//                                       holds TEXT, all of it selected and
//                                       focused (Ctrl+C there copies it),
//                                       print "shown", end after SECONDS
//   wintool take-mouse SECONDS          show a small window above all others,
//                                       make it the foreground window and
//                                       capture the mouse for it, print
//                                       "taken", end after SECONDS
//   wintool topmost-window X Y W H SECONDS [front]
//                                       show an always-on-top window there
//                                       that turns from red to blue and back
//                                       every 300 ms, print "shown", end
//                                       after SECONDS; with "front", also make
//                                       it the foreground window and bring it
//                                       to the top once shown, as a program
//                                       asking for attention does, and print
//                                       "covered" each time another window
//                                       comes to lie over its middle in the
//                                       system's stacking order, "uncovered"
//                                       each time none does any more
//   wintool popup-window X Y W H SECONDS
//                                       show a plain popup window without a
//                                       frame there, without activating it
//                                       (as splash screens, balloons and
//                                       menus are shown: Wine leaves such a
//                                       window to itself, unmanaged), that
//                                       turns from red to blue and back
//                                       every 300 ms, print "shown", end
//                                       after SECONDS
//   wintool hold-file PATH SECONDS      open the existing file PATH for writing,
//                                       sharing nothing, as a save writing its
//                                       temporary file does; add a byte to it,
//                                       print "held" (or "refused", exit 1)
//                                       and keep it open SECONDS
//   wintool nested-windows SECONDS      show windows at known places: a
//                                       window with a button, an edit box, a
//                                       panel holding a button ("inner"), a
//                                       control reaching past the window's
//                                       edge ("overhang"), a hidden and a
//                                       zero-size control; a window whose
//                                       thread sleeps ("hung"); a hidden, a
//                                       minimised, a fully transparent
//                                       layered, a click-through and a
//                                       zero-size window. Print "NAME L T W H"
//                                       for each (screen rectangles, as the
//                                       system gives them, not clipped), then
//                                       "shown"; end after SECONDS
//   wintool many-windows N SECONDS      show N small plain windows side by
//                                       side, print "shown", end after SECONDS
//   wintool listed-windows N C SECONDS  show N windows side by side, each
//                                       made above the one before and holding
//                                       C small controls; print "window-I L T
//                                       W H" and "control-I-J L T W H" for
//                                       each (window-0 lowest), then "shown";
//                                       end after SECONDS
//
// Build: x86_64-w64-mingw32-g++-posix -std=c++20 -municode -static -O2
//        wintool.cpp -o wintool.exe -luser32 -lgdi32 -lshell32 -lole32

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <fcntl.h>
#include <io.h>
#include <string>
#include <vector>

namespace {

std::string utf8(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()),
                              nullptr, 0, nullptr, nullptr);
  std::string s(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n,
                      nullptr, nullptr);
  return s;
}

void say(const std::wstring& line) {
  std::string s = utf8(line) + "\n";
  std::fwrite(s.data(), 1, s.size(), stdout);
  std::fflush(stdout);
}

int number(const wchar_t* text) { return static_cast<int>(std::wcstol(text, nullptr, 10)); }

// Pumps this thread's messages until the given number of milliseconds passed.
void pumpFor(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
  }
}

int desktop() {
  wchar_t path[MAX_PATH];
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path))) {
    say(L"no desktop folder");
    return 1;
  }
  say(path);
  return 0;
}

int tryHotkey() {
  if (!RegisterHotKey(nullptr, 1, MOD_CONTROL, 'C')) {
    say(L"taken");
    return 1;
  }
  UnregisterHotKey(nullptr, 1);
  say(L"free");
  return 0;
}

int holdHotkey(int seconds) {
  if (!RegisterHotKey(nullptr, 1, MOD_CONTROL, 'C')) {
    say(L"refused");
    return 1;
  }
  say(L"held");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  UnregisterHotKey(nullptr, 1);
  return 0;
}

// ---- read-box ----

struct BoxSearch {
  const wchar_t* title;
  HWND found;
};

std::wstring escaped(const std::wstring& text) {
  std::wstring out;
  for (wchar_t c : text) {
    if (c == L'\r') out += L"\\r";
    else if (c == L'\n') out += L"\\n";
    else if (c == L'\t') out += L"\\t";
    else if (c == L'\\') out += L"\\\\";
    else out += c;
  }
  return out;
}

std::wstring windowText(HWND w) {
  int n = GetWindowTextLengthW(w);
  std::wstring text(static_cast<size_t>(n) + 1, L'\0');
  n = GetWindowTextW(w, text.data(), n + 1);
  text.resize(static_cast<size_t>(n > 0 ? n : 0));
  return text;
}

BOOL CALLBACK printTitle(HWND w, LPARAM) {
  if (IsWindowVisible(w)) say(L"seen: " + escaped(windowText(w)));
  return TRUE;
}

BOOL CALLBACK matchTitle(HWND w, LPARAM param) {
  auto* search = reinterpret_cast<BoxSearch*>(param);
  if (IsWindowVisible(w) && windowText(w) == search->title) {
    search->found = w;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK printStatic(HWND w, LPARAM) {
  wchar_t cls[32];
  GetClassNameW(w, cls, 32);
  LONG type = GetWindowLongW(w, GWL_STYLE) & SS_TYPEMASK;
  if (_wcsicmp(cls, L"Static") == 0 && type != SS_ICON && type != SS_BITMAP)
    say(L"static: " + escaped(windowText(w)));
  return TRUE;
}

int readBox(const wchar_t* title, int timeoutMs, bool press) {
  BoxSearch search{title, nullptr};
  DWORD start = GetTickCount();
  while (!search.found) {
    EnumWindows(matchTitle, reinterpret_cast<LPARAM>(&search));
    if (search.found) break;
    if (GetTickCount() - start > static_cast<DWORD>(timeoutMs)) {
      say(L"timeout");
      EnumWindows(printTitle, 0);
      return 2;
    }
    Sleep(100);
  }
  EnumChildWindows(search.found, printStatic, 0);
  if (!press) return 0;
  HWND ok = GetDlgItem(search.found, IDOK);
  PostMessageW(search.found, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
               reinterpret_cast<LPARAM>(ok));
  return 0;
}

// ---- clipboard ----

bool openClipboard(HWND owner) {
  for (int i = 0; i < 50; ++i) {
    if (OpenClipboard(owner)) return true;
    Sleep(100);
  }
  return false;
}

bool writeBmp(const wchar_t* path, int width, int height, const std::vector<BYTE>& bits) {
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  info.biSize = sizeof info;
  info.biWidth = width;
  info.biHeight = height;
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  info.biSizeImage = static_cast<DWORD>(bits.size());
  file.bfType = 0x4d42;
  file.bfOffBits = sizeof file + sizeof info;
  file.bfSize = file.bfOffBits + info.biSizeImage;
  FILE* out = _wfopen(path, L"wb");
  if (!out) return false;
  bool ok = std::fwrite(&file, sizeof file, 1, out) == 1 &&
            std::fwrite(&info, sizeof info, 1, out) == 1 &&
            std::fwrite(bits.data(), 1, bits.size(), out) == bits.size();
  return std::fclose(out) == 0 && ok;
}

BITMAPINFO bottomUp24(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

size_t stride24(int width) { return (static_cast<size_t>(width) * 3 + 3) & ~size_t{3}; }

// Offset from a packed DIB's header to its pixels.
size_t dibPixelOffset(const BITMAPINFOHEADER* h) {
  size_t colors = h->biClrUsed;
  if (colors == 0 && h->biBitCount <= 8) colors = size_t{1} << h->biBitCount;
  size_t masks = (h->biCompression == BI_BITFIELDS && h->biSize == sizeof(BITMAPINFOHEADER))
                     ? 3 * sizeof(DWORD)
                     : 0;
  return h->biSize + masks + colors * sizeof(RGBQUAD);
}

// Draws the packed DIB into a 24-bit bottom-up buffer; GDI converts the format.
bool dibTo24(const BITMAPINFOHEADER* h, int& width, int& height, std::vector<BYTE>& out) {
  width = h->biWidth;
  height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
  BITMAPINFO bi = bottomUp24(width, height);
  void* pixels = nullptr;
  HBITMAP section = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!section) return false;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, section);
  const BYTE* bits = reinterpret_cast<const BYTE*>(h) + dibPixelOffset(h);
  int lines = SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width),
                                static_cast<DWORD>(height), 0, 0, 0,
                                static_cast<UINT>(height), bits,
                                reinterpret_cast<const BITMAPINFO*>(h), DIB_RGB_COLORS);
  GdiFlush();
  const BYTE* p = static_cast<const BYTE*>(pixels);
  out.assign(p, p + stride24(width) * static_cast<size_t>(height));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(section);
  return lines == height;
}

bool bitmapTo24(HBITMAP bmp, int& width, int& height, std::vector<BYTE>& out) {
  BITMAP info{};
  if (!GetObjectW(bmp, sizeof info, &info)) return false;
  width = info.bmWidth;
  height = info.bmHeight;
  BITMAPINFO bi = bottomUp24(width, height);
  out.assign(stride24(width) * static_cast<size_t>(height), 0);
  HDC dc = GetDC(nullptr);
  int lines = GetDIBits(dc, bmp, 0, static_cast<UINT>(height), out.data(), &bi,
                        DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return lines == height;
}

int clipboardBmp(const wchar_t* path) {
  if (!openClipboard(nullptr)) {
    say(L"clipboard busy");
    return 1;
  }
  int width = 0, height = 0;
  std::vector<BYTE> bits;
  bool got = false;
  std::wstring what;
  if (HANDLE dib = GetClipboardData(CF_DIB)) {
    auto* h = static_cast<const BITMAPINFOHEADER*>(GlobalLock(dib));
    if (h) {
      got = dibTo24(h, width, height, bits);
      what = L" " + std::to_wstring(h->biBitCount) + L" " + std::to_wstring(h->biCompression);
      GlobalUnlock(dib);
    }
  } else if (auto bmp = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    got = bitmapTo24(bmp, width, height, bits);
    what = L" bitmap";
  }
  CloseClipboard();
  if (!got) {
    say(L"no bitmap");
    return 1;
  }
  if (!writeBmp(path, width, height, bits)) {
    say(L"cannot write the file");
    return 1;
  }
  say(std::to_wstring(width) + L"x" + std::to_wstring(height) + what);
  return 0;
}

bool writeBytes(const std::wstring& path, const void* data, size_t size) {
  FILE* out = _wfopen(path.c_str(), L"wb");
  if (!out) return false;
  bool ok = std::fwrite(data, 1, size, out) == size;
  return std::fclose(out) == 0 && ok;
}

// The bytes of the global block that the open clipboard holds in `format`
// written to `path`; false when there is none.
bool writeClipboardBlock(UINT format, const std::wstring& path) {
  HANDLE data = GetClipboardData(format);
  const void* at = data ? GlobalLock(data) : nullptr;
  if (!at) return false;
  const bool ok = writeBytes(path, at, GlobalSize(data));
  GlobalUnlock(data);
  return ok;
}

int clipboardFormats(const std::wstring& prefix) {
  if (!openClipboard(nullptr)) {
    say(L"clipboard busy");
    return 1;
  }
  std::wstring offered = L"formats:";
  for (UINT format = EnumClipboardFormats(0); format; format = EnumClipboardFormats(format)) {
    wchar_t name[128];
    offered += L" " + (GetClipboardFormatNameW(format, name, 128) > 0 ? std::wstring(name)
                                                                       : std::to_wstring(format));
  }
  if (auto bmp = static_cast<HBITMAP>(GetClipboardData(CF_BITMAP))) {
    int width = 0, height = 0;
    std::vector<BYTE> bits;
    if (bitmapTo24(bmp, width, height, bits)) writeBmp((prefix + L".bitmap.bmp").c_str(), width, height, bits);
  }
  writeClipboardBlock(CF_DIB, prefix + L".dib");
  writeClipboardBlock(RegisterClipboardFormatW(L"PNG"), prefix + L".png");
  CloseClipboard();
  say(offered);
  return 0;
}

int holdClipboard(int ms) {
  HWND owner = CreateWindowExW(0, L"STATIC", L"wintool", 0, 0, 0, 0, 0, nullptr,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!owner || !OpenClipboard(owner)) {
    say(L"refused");
    return 1;
  }
  say(L"open");
  Sleep(static_cast<DWORD>(ms));
  CloseClipboard();
  DestroyWindow(owner);
  return 0;
}

int setClipboardText(const std::wstring& text) {
  if (!openClipboard(nullptr)) {
    say(L"clipboard busy");
    return 1;
  }
  EmptyClipboard();
  size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, bytes);
  bool ok = false;
  if (mem) {
    std::memcpy(GlobalLock(mem), text.c_str(), bytes);
    GlobalUnlock(mem);
    ok = SetClipboardData(CF_UNICODETEXT, mem) != nullptr;
    if (!ok) GlobalFree(mem);
  }
  CloseClipboard();
  say(ok ? L"set" : L"failed");
  return ok ? 0 : 1;
}

int textWindow(const std::wstring& text, int seconds) {
  // The edit field is the top-level window itself, so the window's focus is the field's.
  HWND edit = CreateWindowExW(0, L"EDIT", text.c_str(), WS_OVERLAPPEDWINDOW | WS_VISIBLE | ES_AUTOHSCROLL,
                              20, 20, 360, 80, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit) {
    say(L"refused");
    return 1;
  }
  SetFocus(edit);
  SendMessageW(edit, EM_SETSEL, 0, -1);
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, nullptr);
  say(L"shown");
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0 && msg.message != WM_TIMER) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DestroyWindow(edit);
  return 0;
}

// A plain popup window of the given class colour, shown without a frame.
HWND showPopup(DWORD exStyle, int x, int y, int w, int h, WNDPROC proc, bool visible = true) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = L"wintool popup";
  RegisterClassW(&wc);
  HWND hwnd = CreateWindowExW(exStyle, L"wintool popup", L"wintool popup",
                              WS_POPUP | (visible ? WS_VISIBLE : 0), x, y, w, h, nullptr, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd && visible) UpdateWindow(hwnd);
  return hwnd;
}

bool popupRed = true;

LRESULT CALLBACK popupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    popupRed = !popupRed;
    InvalidateRect(hwnd, nullptr, TRUE);
    return 0;
  }
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(popupRed ? RGB(255, 0, 0) : RGB(0, 0, 255));
    FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

int takeMouse(int seconds) {
  HWND hwnd = showPopup(WS_EX_TOPMOST, 10, 10, 160, 120, popupProc);
  if (!hwnd) {
    say(L"refused");
    return 1;
  }
  SetForegroundWindow(hwnd);
  SetCapture(hwnd);
  say(L"taken");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  ReleaseCapture();
  DestroyWindow(hwnd);
  return 0;
}

int topmostWindow(int x, int y, int w, int h, int seconds, bool front) {
  // A program's main window, managed by the window manager as video players
  // and meeting bars are: under X an unmanaged one lies above every managed
  // window, which no Windows desktop does.
  HWND hwnd = showPopup(WS_EX_TOPMOST | WS_EX_APPWINDOW, x, y, w, h, popupProc);
  if (!hwnd) {
    say(L"refused");
    return 1;
  }
  if (front) {
    SetForegroundWindow(hwnd);
    BringWindowToTop(hwnd);
  }
  SetTimer(hwnd, 1, 300, nullptr);
  say(L"shown");
  const DWORD start = GetTickCount();
  bool covered = false;
  while (GetTickCount() - start < static_cast<DWORD>(seconds) * 1000) {
    pumpFor(50);
    if (!front) continue;
    const POINT middle{x + w / 2, y + h / 2};
    const bool now = GetAncestor(WindowFromPoint(middle), GA_ROOT) != hwnd;
    if (now != covered) say(now ? L"covered" : L"uncovered");
    covered = now;
  }
  DestroyWindow(hwnd);
  return 0;
}

int popupWindow(int x, int y, int w, int h, int seconds) {
  // Not visible at creation and shown without activation: a window that is
  // activated, or asks for the taskbar, is one Wine hands to the window
  // manager.
  HWND hwnd = showPopup(0, x, y, w, h, popupProc, false);
  if (!hwnd) {
    say(L"refused");
    return 1;
  }
  ShowWindow(hwnd, SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd);
  SetTimer(hwnd, 1, 300, nullptr);
  say(L"shown");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  DestroyWindow(hwnd);
  return 0;
}

int holdFile(const wchar_t* path, int seconds) {
  HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  if (file == INVALID_HANDLE_VALUE || SetFilePointer(file, 0, nullptr, FILE_END) == INVALID_SET_FILE_POINTER ||
      !WriteFile(file, "+", 1, &written, nullptr) || written != 1) {
    say(L"refused");
    return 1;
  }
  say(L"held");
  Sleep(static_cast<DWORD>(seconds) * 1000);
  CloseHandle(file);
  return 0;
}

// ---- windows at known places ----

int usage();

// Windows of this class fill themselves with the colour kept in their user data.
LRESULT CALLBACK solidProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) {
    RECT r;
    GetClientRect(hwnd, &r);
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(GetWindowLongPtrW(hwnd, GWLP_USERDATA)));
    FillRect(reinterpret_cast<HDC>(wParam), &r, brush);
    DeleteObject(brush);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

const wchar_t kSolidClass[] = L"wintool solid";

void registerSolidClass() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = solidProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  wc.lpszClassName = kSolidClass;
  RegisterClassW(&wc);
}

HWND solidWindow(const wchar_t* title, DWORD exStyle, DWORD style, RECT r, COLORREF colour,
                 HWND parent = nullptr) {
  HWND hwnd = CreateWindowExW(exStyle, kSolidClass, title, style, r.left, r.top,
                              r.right - r.left, r.bottom - r.top, parent, nullptr,
                              GetModuleHandleW(nullptr), nullptr);
  if (hwnd) SetWindowLongPtrW(hwnd, GWLP_USERDATA, static_cast<LONG_PTR>(colour));
  return hwnd;
}

HWND control(const wchar_t* cls, const wchar_t* text, DWORD style, RECT r, HWND parent) {
  return CreateWindowExW(0, cls, text, WS_CHILD | style, r.left, r.top, r.right - r.left,
                         r.bottom - r.top, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
}

RECT at(int x, int y, int w, int h) { return {x, y, x + w, y + h}; }

void sayRect(const wchar_t* name, HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  say(std::wstring(name) + L" " + std::to_wstring(r.left) + L" " + std::to_wstring(r.top) + L" " +
      std::to_wstring(r.right - r.left) + L" " + std::to_wstring(r.bottom - r.top));
}

// Top-level windows a window manager manages, as programs' main windows are:
// under X, windows it does not manage lie above every managed one, an
// always-on-top one included, which no Windows desktop does.
constexpr DWORD kManaged = WS_EX_APPWINDOW;

struct HungWindow {
  HANDLE ready;
  HWND hwnd;
};

// Shows its window, paints it once and never looks at a message again.
DWORD WINAPI hungThread(void* param) {
  auto* hung = static_cast<HungWindow*>(param);
  hung->hwnd = solidWindow(L"wintool hung", kManaged, WS_POPUP, at(720, 150, 240, 160), RGB(240, 150, 40));
  ShowWindow(hung->hwnd, SW_SHOWNOACTIVATE);
  UpdateWindow(hung->hwnd);
  SetEvent(hung->ready);
  Sleep(INFINITE);
  return 0;
}

void showQuietly(HWND hwnd) {
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  UpdateWindow(hwnd);
}

int nestedWindows(int seconds) {
  registerSolidClass();
  HungWindow hung{CreateEventW(nullptr, TRUE, FALSE, nullptr), nullptr};
  HANDLE thread = CreateThread(nullptr, 0, hungThread, &hung, 0, nullptr);
  if (!thread || WaitForSingleObject(hung.ready, 10000) != WAIT_OBJECT_0 || !hung.hwnd) {
    say(L"refused");
    return 1;
  }
  CloseHandle(thread);

  HWND hidden = solidWindow(L"wintool hidden", kManaged, WS_POPUP, at(720, 340, 120, 80), RGB(200, 0, 200));
  HWND minimised = CreateWindowExW(0, kSolidClass, L"wintool minimised", WS_OVERLAPPEDWINDOW,
                                   860, 340, 160, 100, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
  HWND transparent = solidWindow(L"wintool transparent", kManaged | WS_EX_LAYERED, WS_POPUP,
                                 at(200, 520, 160, 100), RGB(255, 0, 0));
  HWND clickThrough = solidWindow(L"wintool click-through", kManaged | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                                  WS_POPUP, at(400, 520, 160, 100), RGB(0, 160, 0));
  HWND zeroSize = solidWindow(L"wintool zero-size", kManaged, WS_POPUP, at(600, 520, 0, 0), RGB(0, 0, 0));
  if (!hidden || !minimised || !transparent || !clickThrough || !zeroSize) {
    say(L"refused");
    return 1;
  }
  SetLayeredWindowAttributes(transparent, 0, 0, LWA_ALPHA);
  SetLayeredWindowAttributes(clickThrough, 0, 255, LWA_ALPHA);
  ShowWindow(minimised, SW_SHOWMINNOACTIVE);
  showQuietly(transparent);
  showQuietly(clickThrough);
  showQuietly(zeroSize);

  HWND window = solidWindow(L"wintool nested", kManaged, WS_POPUP | WS_CLIPCHILDREN,
                            at(200, 150, 480, 320), RGB(216, 216, 216));
  if (!window) {
    say(L"refused");
    return 1;
  }
  HWND button = control(L"BUTTON", L"Button", WS_VISIBLE | BS_PUSHBUTTON, at(20, 20, 120, 32), window);
  HWND edit = control(L"EDIT", L"edit box", WS_VISIBLE | WS_BORDER, at(20, 70, 200, 26), window);
  HWND panel = solidWindow(L"panel", 0, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN,
                           at(240, 20, 220, 200), RGB(190, 215, 240), window);
  HWND inner = panel ? control(L"BUTTON", L"Inner", WS_VISIBLE | BS_PUSHBUTTON,
                               at(20, 40, 150, 32), panel)
                     : nullptr;
  HWND overhang = control(L"STATIC", L"overhang", WS_VISIBLE | WS_BORDER, at(400, 280, 150, 30), window);
  HWND hiddenChild = control(L"BUTTON", L"hidden", BS_PUSHBUTTON, at(20, 110, 100, 30), window);
  HWND zeroChild = control(L"BUTTON", L"zero", WS_VISIBLE | BS_PUSHBUTTON, at(20, 150, 0, 0), window);
  if (!button || !edit || !inner || !overhang || !hiddenChild || !zeroChild) {
    say(L"refused");
    return 1;
  }
  // Above its siblings, although made after the button and the edit box.
  SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  showQuietly(window);
  pumpFor(200);

  sayRect(L"window", window);
  sayRect(L"button", button);
  sayRect(L"edit", edit);
  sayRect(L"panel", panel);
  sayRect(L"inner", inner);
  sayRect(L"overhang", overhang);
  sayRect(L"hidden-child", hiddenChild);
  sayRect(L"zero-child", zeroChild);
  sayRect(L"hung", hung.hwnd);
  sayRect(L"hidden", hidden);
  sayRect(L"minimised", minimised);
  sayRect(L"transparent", transparent);
  sayRect(L"click-through", clickThrough);
  sayRect(L"zero-size", zeroSize);
  say(L"shown");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  // The hung thread's window goes with the process.
  return 0;
}

int manyWindows(int count, int seconds) {
  registerSolidClass();
  const int w = 48, h = 36, gap = 2;
  const int columns = (GetSystemMetrics(SM_CXSCREEN) - 20) / (w + gap);
  if (count < 0 || columns <= 0) return usage();
  for (int i = 0; i < count; ++i) {
    const int x = 10 + (i % columns) * (w + gap), y = 10 + (i / columns) * (h + gap);
    HWND hwnd = solidWindow(L"wintool many", 0, WS_POPUP, at(x, y, w, h),
                            RGB(40 + (i * 37) % 200, 40 + (i * 59) % 200, 40 + (i * 83) % 200));
    if (!hwnd) {
      say(L"refused");
      return 1;
    }
    showQuietly(hwnd);
  }
  pumpFor(100);
  say(L"shown");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  return 0;
}

// Windows a window manager manages, under the capture window as programs'
// main windows are; their controls are no windows of the X server, so many
// of them cost it nothing.
int listedWindows(int count, int controls, int seconds) {
  registerSolidClass();
  const int w = 210, h = 90, gap = 10, side = 36, apart = 40, perRow = 5;
  const int columns = (GetSystemMetrics(SM_CXSCREEN) - 20) / (w + gap);
  if (count < 0 || controls < 0 || controls > 10 || columns <= 0) return usage();
  std::vector<std::vector<HWND>> made;
  for (int i = 0; i < count; ++i) {
    const int x = 10 + (i % columns) * (w + gap), y = 10 + (i / columns) * (h + gap);
    HWND window = solidWindow(L"wintool listed", kManaged, WS_POPUP | WS_CLIPCHILDREN, at(x, y, w, h),
                              RGB(40 + (i * 37) % 200, 40 + (i * 59) % 200, 40 + (i * 83) % 200));
    if (!window) {
      say(L"refused");
      return 1;
    }
    made.push_back({window});
    for (int j = 0; j < controls; ++j) {
      HWND c = solidWindow(L"control", 0, WS_CHILD | WS_VISIBLE,
                           at(5 + (j % perRow) * apart, 5 + (j / perRow) * apart, side, side),
                           RGB(40 + (j * 71) % 200, 40 + (i * 13 + j * 29) % 200, 40 + (j * 47) % 200),
                           window);
      if (!c) {
        say(L"refused");
        return 1;
      }
      made.back().push_back(c);
    }
    showQuietly(window);
  }
  pumpFor(1000);  // placed by the window manager
  for (std::size_t i = 0; i < made.size(); ++i) {
    sayRect((L"window-" + std::to_wstring(i)).c_str(), made[i][0]);
    for (std::size_t j = 1; j < made[i].size(); ++j) {
      sayRect((L"control-" + std::to_wstring(i) + L"-" + std::to_wstring(j - 1)).c_str(), made[i][j]);
    }
  }
  say(L"shown");
  pumpFor(static_cast<DWORD>(seconds) * 1000);
  return 0;
}

int usage() {
  say(L"usage: wintool desktop | try-hotkey | hold-hotkey SECONDS | "
      L"read-box TITLE TIMEOUT_MS [leave] | clipboard-bmp OUT.bmp | clipboard-formats PREFIX | "
      L"hold-clipboard MS | "
      L"set-clipboard-text TEXT | text-window TEXT SECONDS | take-mouse SECONDS | "
      L"topmost-window X Y W H SECONDS [front] | popup-window X Y W H SECONDS | "
      L"hold-file PATH SECONDS | nested-windows SECONDS | many-windows N SECONDS | "
      L"listed-windows N C SECONDS");
  return 64;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);
  if (argc < 2) return usage();
  std::wstring cmd = argv[1];
  if (cmd == L"desktop" && argc == 2) return desktop();
  if (cmd == L"try-hotkey" && argc == 2) return tryHotkey();
  if (cmd == L"hold-hotkey" && argc == 3) return holdHotkey(number(argv[2]));
  if (cmd == L"read-box" && argc == 4) return readBox(argv[2], number(argv[3]), true);
  if (cmd == L"read-box" && argc == 5 && std::wstring(argv[4]) == L"leave")
    return readBox(argv[2], number(argv[3]), false);
  if (cmd == L"clipboard-bmp" && argc == 3) return clipboardBmp(argv[2]);
  if (cmd == L"clipboard-formats" && argc == 3) return clipboardFormats(argv[2]);
  if (cmd == L"hold-clipboard" && argc == 3) return holdClipboard(number(argv[2]));
  if (cmd == L"set-clipboard-text" && argc == 3) return setClipboardText(argv[2]);
  if (cmd == L"text-window" && argc == 4) return textWindow(argv[2], number(argv[3]));
  if (cmd == L"take-mouse" && argc == 3) return takeMouse(number(argv[2]));
  if (cmd == L"topmost-window" && (argc == 7 || (argc == 8 && std::wstring(argv[7]) == L"front"))) {
    return topmostWindow(number(argv[2]), number(argv[3]), number(argv[4]), number(argv[5]),
                         number(argv[6]), argc == 8);
  }
  if (cmd == L"popup-window" && argc == 7) {
    return popupWindow(number(argv[2]), number(argv[3]), number(argv[4]), number(argv[5]),
                       number(argv[6]));
  }
  if (cmd == L"hold-file" && argc == 4) return holdFile(argv[2], number(argv[3]));
  if (cmd == L"nested-windows" && argc == 3) return nestedWindows(number(argv[2]));
  if (cmd == L"many-windows" && argc == 4) return manyWindows(number(argv[2]), number(argv[3]));
  if (cmd == L"listed-windows" && argc == 5) {
    return listedWindows(number(argv[2]), number(argv[3]), number(argv[4]));
  }
  return usage();
}
