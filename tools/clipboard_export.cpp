// Hands a picture that a Windows program copied to the Linux side as a file,
// read from the Windows clipboard while Wine is still up. Wine's bridge to the
// X clipboard cannot carry a large picture (a whole 8K screen), and it ends
// with Wine's processes; the launcher's X clipboard keeper serves the file.
//
//   clipboard_export OUT.bmp   (under Wine also a Linux path)
//
// Prints "desktop " and the Linux path of the desktop folder (the folder the
// program saves into by default), then "ready" once it watches the clipboard. Each time a Windows program
// (not Wine's bridge, which brings in what X programs copy) changes it, the
// clipboard's bitmap is written to OUT.bmp at once, and its PNG (the format
// "PNG"), byte for byte as the program put it there, to OUT.png beside it
// (the same name with ".png" for ".bmp"); without a PNG there is no OUT.png.
// A picture the bridge replaces a moment later (an X owner that never
// answers) is still kept. A change that holds text and no bitmap (a copied
// colour) writes the text, in UTF-8, to OUT.txt beside it instead.
// Then on one line "take" on its input it reports the last such change. While
// it waits it also keeps Wine's processes, and with them the clipboard, alive.
//
// Prints one line of what happened; exit codes:
//   0  OUT.bmp (and OUT.png when there was one) holds the copied picture
//   3  no Windows program changed the clipboard since "ready"
//   4  the last change holds no bitmap, or the clipboard could not be opened
//   5  OUT.bmp or OUT.png could not be written
//   6  the input ended without "take" (the launcher is gone)
//   7  OUT.txt holds the copied text (no picture was copied)

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

int Say(int code, const char* line) {
  std::printf("%s\n", line);
  std::fflush(stdout);
  return code;
}

// The window through which Wine puts what X programs copy on the Windows
// clipboard; none outside Wine.
HWND WineClipboardBridge() {
  return FindWindowExW(HWND_MESSAGE, nullptr, L"__wine_clipboard_manager", nullptr);
}

bool OpenClipboardWithin(DWORD ms) {
  const DWORD start = GetTickCount();
  while (!OpenClipboard(nullptr)) {
    if (GetTickCount() - start >= ms) return false;
    Sleep(20);
  }
  return true;
}

std::size_t ColourTableBytes(const BITMAPINFOHEADER& h) {
  std::size_t entries = h.biClrUsed;
  if (entries == 0 && h.biBitCount <= 8) entries = std::size_t{1} << h.biBitCount;
  std::size_t bytes = entries * sizeof(RGBQUAD);
  if (h.biSize == sizeof(BITMAPINFOHEADER) && h.biCompression == BI_BITFIELDS) bytes += 3 * sizeof(DWORD);
  return bytes;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* at = static_cast<const unsigned char*>(data);
  while (size > 0) {
    const DWORD piece = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, at, piece, &written, nullptr) || written == 0) return false;
    at += written;
    size -= written;
  }
  return true;
}

// Writes `size` bytes as the whole of the file at `path`; a file not written
// in full is removed.
bool WriteFileBytes(const wchar_t* path, const void* data, std::size_t size) {
  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool written = WriteAll(file, data, size);
  if (!CloseHandle(file) || !written) {
    DeleteFileW(path);
    return false;
  }
  return true;
}

// OUT.png beside OUT.bmp: ".bmp" at the end replaced, else ".png" added.
std::wstring PngPathBeside(const std::wstring& bmp) {
  const std::size_t n = bmp.size();
  if (n >= 4 && _wcsicmp(bmp.c_str() + n - 4, L".bmp") == 0) return bmp.substr(0, n - 4) + L".png";
  return bmp + L".png";
}

// Writes the clipboard's DIB as a BMP file; what happened, and its exit code
// in `code`.
const char* WriteBmp(const wchar_t* path, const void* dib, std::size_t size, int* code) {
  *code = 4;
  if (size < sizeof(BITMAPINFOHEADER)) return "the clipboard's bitmap is empty";
  const auto& info = *static_cast<const BITMAPINFOHEADER*>(dib);
  const std::size_t pixels_at = info.biSize + ColourTableBytes(info);
  if (info.biSize < sizeof(BITMAPINFOHEADER) || pixels_at > size)
    return "the clipboard's bitmap is malformed";
  BITMAPFILEHEADER header{};
  header.bfType = 0x4d42;  // "BM"
  header.bfSize = static_cast<DWORD>(sizeof header + size);
  header.bfOffBits = static_cast<DWORD>(sizeof header + pixels_at);

  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  *code = 5;
  if (file == INVALID_HANDLE_VALUE) return "the picture file could not be created";
  const bool written = WriteAll(file, &header, sizeof header) && WriteAll(file, dib, size);
  if (!CloseHandle(file) || !written) {
    DeleteFileW(path);
    return "the picture file could not be written";
  }
  *code = 0;
  return "picture written";
}

// What the clipboard's last change by a Windows program left: the launcher
// keeps the picture that the program copied even when Wine's bridge later
// replaces it with what an X program offers (or fails to offer).
struct Watch {
  std::wstring path;
  std::wstring pngPath;
  std::wstring textPath;
  int outcome = -1;  // -1: no change by a Windows program yet
  std::string said;
};

Watch* watch = nullptr;

// The clipboard's text, opened, as UTF-8 in OUT.txt.
void TakeText() {
  const HANDLE data = GetClipboardData(CF_UNICODETEXT);
  const auto* text = data ? static_cast<const wchar_t*>(GlobalLock(data)) : nullptr;
  if (!text) return;
  const std::size_t chars = wcsnlen(text, GlobalSize(data) / sizeof(wchar_t));
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text, static_cast<int>(chars), utf8.data(), n, nullptr, nullptr);
  GlobalUnlock(data);
  if (WriteFileBytes(watch->textPath.c_str(), utf8.data(), utf8.size())) {
    watch->outcome = 7;
    watch->said = "text written";
  } else {
    watch->outcome = 5;
    watch->said = "the text file could not be written";
  }
}

void TakeChange() {
  if (!OpenClipboardWithin(2000)) {
    watch->outcome = 4;
    watch->said = "the clipboard could not be opened";
    return;
  }
  const HWND owner = GetClipboardOwner();
  if (owner && owner == WineClipboardBridge()) {
    CloseClipboard();  // what an X program copied: the X side has it already
    return;
  }
  const HANDLE data = GetClipboardData(CF_DIB);
  const void* dib = data ? GlobalLock(data) : nullptr;
  if (dib) {
    watch->said = WriteBmp(watch->path.c_str(), dib, GlobalSize(data), &watch->outcome);
    GlobalUnlock(data);
    DeleteFileW(watch->textPath.c_str());
    const HANDLE png = GetClipboardData(RegisterClipboardFormatW(L"PNG"));
    const void* pngBytes = png ? GlobalLock(png) : nullptr;
    DeleteFileW(watch->pngPath.c_str());
    if (pngBytes) {
      if (watch->outcome == 0 && !WriteFileBytes(watch->pngPath.c_str(), pngBytes, GlobalSize(png))) {
        watch->outcome = 5;
        watch->said = "the PNG file could not be written";
      }
      GlobalUnlock(png);
    }
  } else if (watch->outcome != 0) {
    // A change without a bitmap after the program's picture was kept (as
    // the clipboard passes between the program and Wine's bridge) leaves
    // that picture.
    DeleteFileW(watch->path.c_str());
    DeleteFileW(watch->pngPath.c_str());
    watch->outcome = 4;
    watch->said = "the clipboard holds no bitmap";
    TakeText();
  }
  CloseClipboard();
}

LRESULT CALLBACK WatchProc(HWND window, UINT message, WPARAM w, LPARAM l) {
  if (message == WM_CLIPBOARDUPDATE) {
    TakeChange();
    return 0;
  }
  return DefWindowProcW(window, message, w, l);
}

// Reads the launcher's one line; posts whether it was "take".
DWORD WINAPI ReadInput(void* thread) {
  char line[64];
  const bool take = std::fgets(line, sizeof line, stdin) && std::string(line).rfind("take", 0) == 0;
  PostThreadMessageW(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(thread)), WM_APP, take, 0);
  return 0;
}

// Under Wine the launcher names the file by its Linux path.
std::wstring WindowsPath(const wchar_t* given) {
  using DosName = WCHAR* (*)(const char*);
  const auto dos_name = reinterpret_cast<DosName>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_dos_file_name")));
  if (!dos_name || given[0] != L'/') return given;
  const int n = WideCharToMultiByte(CP_UTF8, 0, given, -1, nullptr, 0, nullptr, nullptr);
  std::string unix_path(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, given, -1, unix_path.data(), n, nullptr, nullptr);
  WCHAR* converted = dos_name(unix_path.c_str());
  if (!converted) return given;
  std::wstring path = converted;
  HeapFree(GetProcessHeap(), 0, converted);
  return path;
}

// The desktop folder as the program finds it, by its Linux path; empty when
// there is none (or not under Wine). The shell is loaded only for this.
std::string LinuxDesktopFolder() {
  using FolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, LPWSTR);
  using UnixName = char* (*)(const WCHAR*);
  const HMODULE shell = LoadLibraryW(L"shell32.dll");
  const auto folder_path = shell ? reinterpret_cast<FolderPath>(reinterpret_cast<void*>(
                                       GetProcAddress(shell, "SHGetFolderPathW")))
                                 : nullptr;
  const auto unix_name = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
  WCHAR path[MAX_PATH];
  std::string result;
  if (folder_path && unix_name && folder_path(nullptr, CSIDL_DESKTOPDIRECTORY, nullptr, 0, path) == S_OK) {
    if (char* name = unix_name(path)) {
      result = name;
      HeapFree(GetProcessHeap(), 0, name);
    }
  }
  if (shell) FreeLibrary(shell);
  return result;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipboard_export OUT.bmp\n");
    return 64;
  }
  Watch state;
  state.path = WindowsPath(argv[1]);
  state.pngPath = PngPathBeside(state.path);
  state.textPath = state.pngPath.substr(0, state.pngPath.size() - 4) + L".txt";
  watch = &state;
  WNDCLASSW kind{};
  kind.lpfnWndProc = WatchProc;
  kind.hInstance = GetModuleHandleW(nullptr);
  kind.lpszClassName = L"clipboard_export";
  const HWND window = RegisterClassW(&kind)
      ? CreateWindowExW(0, kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance, nullptr)
      : nullptr;
  if (!window || !AddClipboardFormatListener(window)) return Say(4, "the clipboard cannot be watched");
  const auto thread = reinterpret_cast<void*>(static_cast<UINT_PTR>(GetCurrentThreadId()));
  MSG message;
  PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before the reader posts
  const HANDLE reader = CreateThread(nullptr, 0, ReadInput, thread, 0, nullptr);
  if (!reader) return Say(4, "no thread for the input");
  const std::string desktop = LinuxDesktopFolder();
  if (!desktop.empty()) Say(0, ("desktop " + desktop).c_str());
  Say(0, "ready");
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_APP && !message.hwnd) {
      if (!message.wParam) return Say(6, "no take");
      // A change in the queue comes before the answer.
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      if (state.outcome < 0) return Say(3, "nothing copied");
      return Say(state.outcome, state.said.c_str());
    }
    DispatchMessageW(&message);
  }
  return Say(4, "the clipboard watch ended");
}
