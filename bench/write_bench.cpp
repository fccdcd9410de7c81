// Prints the milliseconds of writing BYTES bytes to FILE with one WriteFile
// (create, write, flush, close), the best of five: the floor of a save.
//   write_bench FILE BYTES
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  const DWORD bytes = static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10));
  std::vector<unsigned char> data(bytes, 0x5A);
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  double best = 1e9, bestNoFlush = 1e9;
  for (int run = 0; run < 10; ++run) {
    const bool flush = run % 2 == 0;
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    const HANDLE file = CreateFileW(argv[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD written = 0;
    const bool ok = file != INVALID_HANDLE_VALUE &&
                    WriteFile(file, data.data(), bytes, &written, nullptr) && written == bytes;
    if (flush && ok) FlushFileBuffers(file);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    QueryPerformanceCounter(&b);
    if (!ok) return 1;
    const double ms = 1e3 * static_cast<double>(b.QuadPart - a.QuadPart) / f.QuadPart;
    (flush ? best : bestNoFlush) = std::min(flush ? best : bestNoFlush, ms);
  }
  DeleteFileW(argv[1]);
  std::printf("%.2f %.2f\n", bestNoFlush, best);
  return 0;
}
