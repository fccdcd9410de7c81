// Prints the time of the walk over the windows on the screen, with the
// windows of `wintool many-windows N` (beside this program) on it: the first
// walk, which loads the DWM library, and the median of many after it. Then
// the start's walk as the program begins it: what beginning it costs the
// start (the first frame's path), and when what it found is ready, from the
// moment it was begun (medians).
// Runs under Wine or on Windows.
//
//   window_walk_bench [N ...]     (default: 0 200)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "runtime/window_walk.h"

namespace {

// Odd, so that the sorted times have one middle value, times[25].
constexpr int kWalks = 51;
constexpr int kNoTimeLimit = 60000;
constexpr std::size_t kNoNodeLimit = 100000;

double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return 1000.0 * static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(f.QuadPart);
}

core::WindowList Walk(double& ms) {
  // Read before the counter starts, so that `ms` covers the walk alone.
  const core::Rect screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  LARGE_INTEGER a, b;
  QueryPerformanceCounter(&a);
  core::WindowList windows = rt::VisibleWindows({}, {0, 0}, screen, kNoTimeLimit, kNoNodeLimit);
  QueryPerformanceCounter(&b);
  ms = Milliseconds(a, b);
  return windows;
}

std::wstring Beside(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  // Keeps the folder with its separator: C:\t\bench.exe and wintool.exe give C:\t\wintool.exe.
  // With no separator, npos + 1 is 0 and the bare name remains.
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// wintool many-windows with its output read until it says "shown".
class ManyWindows {
 public:
  explicit ManyWindows(int count) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0)) return;
    // Both ends were created inheritable; the child is to get the write end only, so the read end
    // is taken out of inheritance before the process starts.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = Beside(L"wintool.exe");
    // Not const, because CreateProcessW may write into the command line it is given. The quotes
    // keep a program path with spaces together as one argument.
    std::wstring command = L"\"" + program + L"\" many-windows " + std::to_wstring(count) + L" 600";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &process);
    // This copy has to go before the reading starts: while this process held a write end, the pipe
    // would not end with the child and ReadFile could block for good.
    CloseHandle(write);
    if (started) {
      CloseHandle(process.hThread);
      process_ = process.hProcess;
      // Gathers all the output, because the word may be split between two reads, such as "sho" and
      // "wn".
      std::string said;
      char buffer[256];
      DWORD got = 0;
      // The pipe ends when wintool does, so this read never outlasts it.
      while (said.find("shown") == std::string::npos && ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got)
        said.append(buffer, got);
      shown_ = said.find("shown") != std::string::npos;
    }
    CloseHandle(read);
  }
  ~ManyWindows() {
    // Still null when the pipe or the process could not be made, and then there is nothing to
    // stop.
    if (!process_) return;
    TerminateProcess(process_, 0);
    // Termination is asynchronous, so the wait lets the process end before the next count starts
    // its own windows; it gives up after 10 seconds.
    WaitForSingleObject(process_, 10000);
    CloseHandle(process_);
  }
  ManyWindows(const ManyWindows&) = delete;
  ManyWindows& operator=(const ManyWindows&) = delete;
  bool shown() const { return shown_; }

 private:
  HANDLE process_ = nullptr;
  bool shown_ = false;
};

// The start's walk, begun and polled until ready, as often as `walks`.
void MeasureStartWalk(int walks) {
  std::vector<double> begun(walks), ready(walks);
  std::size_t nodes = 0;
  for (int i = 0; i < walks; ++i) {
    LARGE_INTEGER a, b, c;
    QueryPerformanceCounter(&a);
    rt::TakeStartWindows();
    QueryPerformanceCounter(&b);
    std::optional<core::WindowList> found;
    while (!(found = rt::StartWindows())) Sleep(0);
    QueryPerformanceCounter(&c);
    begun[i] = Milliseconds(a, b);
    ready[i] = Milliseconds(a, c);
    nodes = found->size();
  }
  std::sort(begun.begin(), begun.end());
  std::sort(ready.begin(), ready.end());
  std::printf("      start walk: %4zu nodes, begun in %.3f ms (max %.3f), ready %.1f ms after (max %.1f, %d walks)\n",
              nodes, begun[walks / 2], begun.back(), ready[walks / 2], ready.back(), walks);
  std::fflush(stdout);
}

bool Measure(int count) {
  ManyWindows tool(count);
  if (!tool.shown()) {
    std::printf("wintool many-windows %d did not show its windows\n", count);
    return false;
  }
  const bool loadedBefore = GetModuleHandleW(L"dwmapi.dll") != nullptr;
  double first = 0;
  const std::size_t nodes = Walk(first).size();
  const bool loadedAfter = GetModuleHandleW(L"dwmapi.dll") != nullptr;
  std::vector<double> times(kWalks);
  for (double& t : times) Walk(t);
  std::sort(times.begin(), times.end());
  const double median = times[kWalks / 2];
  std::printf("%4d windows: %4zu nodes, walk median %.3f ms (min %.3f, max %.3f, %d walks)", count,
              nodes, median, times.front(), times.back(), kWalks);
  if (nodes) std::printf(", %.1f us a node", 1000.0 * median / static_cast<double>(nodes));
  std::printf("; first walk %.3f ms%s\n", first,
              !loadedBefore && loadedAfter ? " (it loads dwmapi.dll)"
              : loadedAfter                ? ""
                                           : " (no dwmapi.dll)");
  std::fflush(stdout);
  MeasureStartWalk(11);
  return true;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<int> counts;
  // Text that is not a number becomes 0 and is measured as a count of no windows.
  for (int i = 1; i < argc; ++i) counts.push_back(static_cast<int>(std::wcstol(argv[i], nullptr, 10)));
  if (counts.empty()) counts = {0, 200};
  bool ok = true;
  // Measure stands first, so a count that fails does not keep the later ones from running.
  for (int count : counts) ok = Measure(count) && ok;
  return ok ? 0 : 1;
}
