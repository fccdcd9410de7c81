// Hands a picture that a Windows program copied to the Linux side as a file,
// read from the Windows clipboard while Wine is still up. Wine's bridge to the
// X clipboard cannot carry a large picture (a whole 8K screen), and it ends
// with Wine's processes; the launcher's X clipboard keeper serves the file.
//
//   clipboard_export OUT.bmp   (under Wine also a Linux path)
//
// Prints "ready" once it has noted the clipboard's state, then waits for one
// line on its input. On "take" it checks whether a Windows program changed the
// clipboard since "ready" (not Wine's own import from the X clipboard) and
// writes the clipboard's bitmap to OUT.bmp as a BMP file. While it waits it
// also keeps Wine's processes, and with them the clipboard, alive.
//
// Prints one line of what happened; exit codes:
//   0  OUT.bmp holds the copied picture
//   3  nothing was copied since "ready"
//   4  the clipboard changed but holds no bitmap, or could not be opened
//   5  OUT.bmp could not be written
//   6  the input ended without "take" (the launcher is gone)

#ifndef UNICODE
#define UNICODE
#endif
#include <windows.h>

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

int WriteBmp(const wchar_t* path, const void* dib, std::size_t size) {
  if (size < sizeof(BITMAPINFOHEADER)) return Say(4, "the clipboard's bitmap is empty");
  const auto& info = *static_cast<const BITMAPINFOHEADER*>(dib);
  const std::size_t pixels_at = info.biSize + ColourTableBytes(info);
  if (info.biSize < sizeof(BITMAPINFOHEADER) || pixels_at > size)
    return Say(4, "the clipboard's bitmap is malformed");
  BITMAPFILEHEADER header{};
  header.bfType = 0x4d42;  // "BM"
  header.bfSize = static_cast<DWORD>(sizeof header + size);
  header.bfOffBits = static_cast<DWORD>(sizeof header + pixels_at);

  const HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Say(5, "the picture file could not be created");
  const bool written = WriteAll(file, &header, sizeof header) && WriteAll(file, dib, size);
  if (!CloseHandle(file) || !written) {
    DeleteFileW(path);
    return Say(5, "the picture file could not be written");
  }
  return Say(0, "picture written");
}

int Take(const wchar_t* path, DWORD sequence_at_ready) {
  if (GetClipboardSequenceNumber() == sequence_at_ready) return Say(3, "nothing copied");
  if (!OpenClipboardWithin(2000)) return Say(4, "the clipboard could not be opened");
  const HWND owner = GetClipboardOwner();
  const HWND bridge = WineClipboardBridge();
  if (owner && owner == bridge) {
    CloseClipboard();
    return Say(3, "the clipboard holds what an X program copied");
  }
  const HANDLE data = GetClipboardData(CF_DIB);
  const void* dib = data ? GlobalLock(data) : nullptr;
  const int code = dib ? WriteBmp(path, dib, GlobalSize(data)) : Say(4, "the clipboard holds no bitmap");
  if (dib) GlobalUnlock(data);
  CloseClipboard();
  return code;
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipboard_export OUT.bmp\n");
    return 64;
  }
  const std::wstring path = WindowsPath(argv[1]);
  const DWORD sequence = GetClipboardSequenceNumber();
  Say(0, "ready");
  char line[64];
  if (!std::fgets(line, sizeof line, stdin)) return Say(6, "no take");
  if (std::string(line).rfind("take", 0) != 0) return Say(6, "no take");
  return Take(path.c_str(), sequence);
}
