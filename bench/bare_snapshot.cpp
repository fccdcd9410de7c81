// The floor of the start-up and drag benchmarks: a program that does nothing
// but take the same screen snapshot as the capture program (a plain source
// copy of the whole primary screen into a 32-bit section) and show it over
// the whole screen, until Esc. It imports user32 and gdi32 only.
//
// Its picture takes the same path to the screen as the capture program's: a
// borderless always-on-top window made at a small size and then moved over
// the screen, with a child window that paints the section's pixels with
// StretchDIBits. Under Wine the way a window is made decides when its first
// picture is flushed to the display; a floor made otherwise would time a
// different flush, not less work.
//
//   bare_snapshot [--plain]
//
// --plain: the older floor, one full-screen window made at its size that
// blits the section through a memory device context.
//
// A left drag draws a 2-pixel green outline from the press point to the
// pointer, as the capture program's rubber band does (the same bands, each
// put back from the snapshot when the outline moves on): the floor of one
// drag step.
#include <windows.h>

#include <cwchar>

namespace {

HDC memory = nullptr;
void* bits = nullptr;
BITMAPINFO bmi{};
int width = 0, height = 0;
bool plain = false;

bool dragging = false;
POINT pressedAt{}, drawnTo{};
bool outlineShown = false;

// The four bands of a 2-pixel pen centred on the outermost columns and rows
// of the rectangle from `a` to `b`.
void OutlineBands(POINT a, POINT b, RECT bands[4]) {
  const int left = a.x < b.x ? a.x : b.x, right = a.x < b.x ? b.x : a.x;
  const int top = a.y < b.y ? a.y : b.y, bottom = a.y < b.y ? b.y : a.y;
  const int farX = right > left ? right - 1 : left, farY = bottom > top ? bottom - 1 : top;
  bands[0] = {left - 1, top - 1, farX + 1, top + 1};
  bands[1] = {left - 1, farY - 1, farX + 1, farY + 1};
  bands[2] = {left - 1, top - 1, left + 1, farY + 1};
  bands[3] = {farX - 1, top - 1, farX + 1, farY + 1};
}

void ShowSnapshot(HDC dc, const RECT& r) {
  if (plain) {
    BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, memory, r.left, r.top, SRCCOPY);
    return;
  }
  // The rows from r.top on, as a top-down bitmap of their own (as the program paints).
  BITMAPINFO part = bmi;
  part.bmiHeader.biHeight = -(r.bottom - r.top);
  const auto* first = static_cast<const DWORD*>(bits) + static_cast<size_t>(r.top) * width;
  StretchDIBits(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, 0,
                r.right - r.left, r.bottom - r.top, first, &part, DIB_RGB_COLORS, SRCCOPY);
}

void MoveOutline(HWND hwnd, POINT to) {
  const HDC dc = GetDC(hwnd);
  RECT bands[4];
  if (outlineShown) {
    OutlineBands(pressedAt, drawnTo, bands);
    for (RECT& r : bands) {
      RECT inside{};
      const RECT screen{0, 0, width, height};
      if (IntersectRect(&inside, &r, &screen)) ShowSnapshot(dc, inside);
    }
  }
  static const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  OutlineBands(pressedAt, to, bands);
  for (const RECT& r : bands) FillRect(dc, &r, green);
  ReleaseDC(hwnd, dc);
  drawnTo = to;
  outlineShown = true;
}

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(hwnd, &ps);
      if (GetParent(hwnd) || plain) ShowSnapshot(dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
      dragging = true;
      pressedAt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      SetCapture(hwnd);
      return 0;
    case WM_MOUSEMOVE:
      if (dragging) {
        MoveOutline(hwnd, {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
      }
      return 0;
    case WM_LBUTTONUP:
      dragging = false;
      ReleaseCapture();
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_ESCAPE) DestroyWindow(GetAncestor(hwnd, GA_ROOT));
      return 0;
    case WM_SETFOCUS:
      if (!GetParent(hwnd) && !plain) {
        if (const HWND child = GetWindow(hwnd, GW_CHILD)) SetFocus(child);
      }
      return 0;
    case WM_DESTROY:
      if (!GetParent(hwnd)) PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
  plain = std::wcsstr(commandLine, L"--plain") != nullptr;
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
  const HDC screen = GetDC(nullptr);
  memory = CreateCompatibleDC(screen);
  bmi.bmiHeader.biSize = sizeof(bmi.bmiHeader);
  bmi.bmiHeader.biWidth = width;
  bmi.bmiHeader.biHeight = -height;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  const HBITMAP section = CreateDIBSection(screen, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  ReleaseDC(nullptr, screen);
  GdiFlush();

  WNDCLASSEXW wc{};
  wc.cbSize = sizeof(wc);
  wc.lpfnWndProc = Proc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursorW(nullptr, IDC_CROSS);
  wc.lpszClassName = L"BareSnapshot";
  RegisterClassExW(&wc);
  HWND hwnd = nullptr;
  if (plain) {
    hwnd = CreateWindowExW(WS_EX_APPWINDOW, wc.lpszClassName, L"", WS_POPUP, 0, 0, width, height,
                           nullptr, nullptr, instance, nullptr);
  } else {
    hwnd = CreateWindowExW(WS_EX_APPWINDOW | WS_EX_TOPMOST, wc.lpszClassName, L"",
                           WS_POPUP | WS_CLIPCHILDREN, (width - 88) / 2, (height - 80) / 2, 88, 80,
                           nullptr, nullptr, instance, nullptr);
    CreateWindowExW(0, wc.lpszClassName, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width,
                    height, hwnd, nullptr, instance, nullptr);
    SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  SetForegroundWindow(hwnd);
  if (!plain) SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  DeleteDC(memory);
  DeleteObject(section);
  return 0;
}
