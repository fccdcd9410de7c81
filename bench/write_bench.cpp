// The floor of a save: the bytes of a WIDTH x HEIGHT picture file written the
// way the program writes them, with none of its own work. A new file under a
// new name in FOLDER, written in the same pieces (the 54-byte header, then as
// many stored rows as fit in 256 KiB at a time), closed and renamed to a new
// name, as the program's temporary file is. One save per process, as the
// program makes one: a warm second save would time a cache the program never
// finds. Prints the milliseconds; the file is removed afterwards.
//   write_bench FOLDER WIDTH HEIGHT
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 4) return 2;
  std::wstring folder = argv[1];
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  const int width = static_cast<int>(std::wcstol(argv[2], nullptr, 10));
  const int height = static_cast<int>(std::wcstol(argv[3], nullptr, 10));
  if (width <= 0 || height <= 0) return 2;
  const std::size_t stride = ((24 * static_cast<std::size_t>(width) + 31) / 32) * 4;
  const std::size_t rowsPerPiece =
      std::clamp<std::size_t>(256 * 1024 / stride, 1, static_cast<std::size_t>(height));
  const std::vector<unsigned char> header(54, 0x42), piece(stride * rowsPerPiece, 0x5A);

  const std::wstring stamp = std::to_wstring(GetCurrentProcessId()) + L"-" +
                             std::to_wstring(GetTickCount64());
  const std::wstring temporary = folder + L"~write_bench-" + stamp + L".tmp";
  const std::wstring named = folder + L"write_bench-" + stamp + L".jpg";

  LARGE_INTEGER f, a, b;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&a);
  const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE | DELETE, 0, nullptr,
                                  CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, nullptr);
  bool ok = file != INVALID_HANDLE_VALUE;
  DWORD written = 0;
  ok = ok && WriteFile(file, header.data(), 54, &written, nullptr) && written == 54;
  for (std::size_t row = 0; ok && row < static_cast<std::size_t>(height); row += rowsPerPiece) {
    const DWORD bytes = static_cast<DWORD>(stride * std::min(rowsPerPiece, height - row));
    ok = WriteFile(file, piece.data(), bytes, &written, nullptr) && written == bytes;
  }
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  ok = ok && MoveFileExW(temporary.c_str(), named.c_str(), 0);
  QueryPerformanceCounter(&b);
  DeleteFileW(ok ? named.c_str() : temporary.c_str());
  if (!ok) return 1;
  std::printf("%.2f\n", 1e3 * static_cast<double>(b.QuadPart - a.QuadPart) / f.QuadPart);
  return 0;
}
