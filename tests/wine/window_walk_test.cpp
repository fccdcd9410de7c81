// The walk over the windows on the screen, against the windows of another
// process at known places (wintool nested-windows): which rectangles come
// back, in which order, under which parents; none of this process's windows;
// a window whose thread sleeps; the budgets. Then the walk on a thread of its
// own: nothing waits for it, a walk stuck in a call is taken as far as it went
// at its deadline and may end later without harm, the runtime's windows are
// told once it is ready; and the start's walk finds all of 300 windows of
// another program (wintool many-windows).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/window_walk.h"
#include "tests/wine/win_test_support.h"

namespace core {
inline bool operator==(const WindowNode& a, const WindowNode& b) {
  return a.rect == b.rect && a.parent == b.parent;
}
inline void PrintTo(const WindowNode& n, std::ostream* os) {
  PrintTo(n.rect, os);
  *os << " under " << n.parent;
}
}  // namespace core

namespace {

constexpr std::size_t kNoNodeLimit = 100000;
constexpr int kNoTimeLimit = 60000;

core::Rect Screen() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }

core::WindowList WalkWholeScreen() {
  return rt::VisibleWindows({}, {0, 0}, Screen(), kNoTimeLimit, kNoNodeLimit);
}

std::wstring NextToThisProgram(const wchar_t* name) {
  wchar_t self[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, n);
  return path.substr(0, path.find_last_of(L"\\/") + 1) + name;
}

// wintool in a process of its own, showing windows, until the test ends.
class ToolWindows {
 public:
  // A tool that ends before its windows are shown (under a heavily loaded
  // Wine it has, once in a while, with no word) is started again, twice at most.
  explicit ToolWindows(const std::wstring& arguments) {
    for (int attempt = 0; attempt < 3 && !shown_; ++attempt) {
      if (attempt > 0) {
        output_ += "(the tool ended before it showed its windows";
        if (DWORD code = 0; process_ && GetExitCodeProcess(process_, &code)) {
          output_ += ", exit code " + std::to_string(code);
        }
        output_ += "; started again)\n";
        Stop();
      }
      Start(arguments);
    }
  }
  ~ToolWindows() { Stop(); }
  ToolWindows(const ToolWindows&) = delete;
  ToolWindows& operator=(const ToolWindows&) = delete;

  bool shown() const { return shown_; }
  const std::string& output() const { return output_; }
  // The screen rectangle printed for the window or control of that name.
  core::Rect operator[](const std::string& name) const {
    const auto found = rects_.find(name);
    return found == rects_.end() ? core::Rect{} : found->second;
  }

 private:
  void Start(const std::wstring& arguments) {
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE write = nullptr;
    if (!CreatePipe(&read_, &write, &inherit, 0)) return;
    SetHandleInformation(read_, HANDLE_FLAG_INHERIT, 0);
    const std::wstring program = NextToThisProgram(L"wintool.exe");
    std::wstring command = L"\"" + program + L"\" " + arguments;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = write;
    startup.hStdError = write;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    PROCESS_INFORMATION process{};
    const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                        0, nullptr, nullptr, &startup, &process);
    CloseHandle(write);
    if (!started) return;
    CloseHandle(process.hThread);
    process_ = process.hProcess;
    ReadUntilShown(60000);
  }

  void Stop() {
    if (process_) {
      TerminateProcess(process_, 0);
      WaitForSingleObject(process_, 10000);
      CloseHandle(process_);
      process_ = nullptr;
    }
    if (read_) CloseHandle(read_);
    read_ = nullptr;
  }

  void ReadUntilShown(DWORD timeoutMs) {
    const ULONGLONG deadline = GetTickCount64() + timeoutMs;
    std::string pending;
    while (!shown_ && GetTickCount64() < deadline) {
      DWORD available = 0;
      if (!PeekNamedPipe(read_, nullptr, 0, nullptr, &available, nullptr)) return;
      if (available == 0) {
        if (WaitForSingleObject(process_, 10) == WAIT_OBJECT_0) return;
        continue;
      }
      char buffer[4096];
      DWORD got = 0;
      if (!ReadFile(read_, buffer, sizeof(buffer), &got, nullptr)) return;
      output_.append(buffer, got);
      pending.append(buffer, got);
      for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
        Take(pending.substr(0, end));
        pending.erase(0, end + 1);
      }
    }
  }

  void Take(const std::string& line) {
    if (line == "shown") {
      shown_ = true;
      return;
    }
    std::istringstream words(line);
    std::string name;
    core::Rect r;
    if (words >> name >> r.left >> r.top >> r.width >> r.height) rects_[name] = r;
  }

  HANDLE read_ = nullptr;
  HANDLE process_ = nullptr;
  bool shown_ = false;
  std::string output_;
  std::map<std::string, core::Rect> rects_;
};

// What the walk gives over the whole screen for wintool nested-windows,
// written out from its layout: the window, then its controls topmost first
// (the panel was raised over the button and the edit box made before it),
// the panel's button inside it, the overhang cut at the window's right edge;
// then the window whose thread sleeps. Hidden, minimised, fully transparent,
// click-through and zero-size windows and controls are not there.
const core::WindowList kNestedOverTheScreen = {
    {{200, 150, 480, 320}, -1},  // window
    {{440, 170, 220, 200}, 0},   // panel
    {{460, 210, 150, 32}, 1},    // inner, in the panel
    {{220, 170, 120, 32}, 0},    // button
    {{220, 220, 200, 26}, 0},    // edit
    {{600, 430, 80, 30}, 0},     // overhang, 70 px of it past the window
    {{720, 150, 240, 160}, -1},  // hung
};

class WindowWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tool_.shown()) << tool_.output();
    // The layout the expectations are written from.
    ASSERT_EQ(tool_["window"], (core::Rect{200, 150, 480, 320})) << tool_.output();
    ASSERT_EQ(tool_["inner"], (core::Rect{460, 210, 150, 32})) << tool_.output();
    ASSERT_EQ(tool_["overhang"], (core::Rect{600, 430, 150, 30})) << tool_.output();
    ASSERT_EQ(tool_["hung"], (core::Rect{720, 150, 240, 160})) << tool_.output();
  }

  ToolWindows tool_{L"nested-windows 120"};
};

TEST_F(WindowWalkTest, GivesTheVisibleWindowsAndControlsInZOrderUnderTheirParents) {
  EXPECT_EQ(WalkWholeScreen(), kNestedOverTheScreen);
}

TEST_F(WindowWalkTest, NoWindowOfThisProcessComesBackHoweverPlainAndHighItIs) {
  // Above wintool's window, over its button and panel: were they offered,
  // they would come first.
  HWND capture = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"own", WS_POPUP | WS_VISIBLE, 0, 0,
                                 Screen().width, Screen().height, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
  HWND other = CreateWindowExW(WS_EX_TOPMOST, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 210,
                               160, 300, 100, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(capture && other);
  HWND control = CreateWindowExW(0, L"BUTTON", L"own control", WS_CHILD | WS_VISIBLE, 10, 10, 80,
                                 30, other, nullptr, GetModuleHandleW(nullptr), nullptr);
  ASSERT_TRUE(control);
  wt::Pump();

  EXPECT_EQ(rt::VisibleWindows({capture}, {0, 0}, Screen(), kNoTimeLimit, kNoNodeLimit),
            kNestedOverTheScreen);

  DestroyWindow(other);
  DestroyWindow(capture);
  wt::Pump();
}

struct ClientCase {
  const char* what;
  core::PointRecord clientOrigin;
  core::Rect screen;  // in client pixels
  core::WindowList expected;
};

class WindowWalkInClientPixels : public WindowWalkTest,
                                 public ::testing::WithParamInterface<ClientCase> {};

TEST_P(WindowWalkInClientPixels, RectanglesAreMovedByTheClientOriginAndClippedToTheScreen) {
  const ClientCase& c = GetParam();
  EXPECT_EQ(rt::VisibleWindows({}, c.clientOrigin, c.screen, kNoTimeLimit, kNoNodeLimit),
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowWalkInClientPixels,
    ::testing::Values(
        // A capture window whose client area starts 1000 px left of the
        // primary screen, as one over two monitors would.
        ClientCase{"left_of_the_primary_screen",
                   {-1000, 0},
                   {0, 0, 2366, 768},
                   {{{1200, 150, 480, 320}, -1},
                    {{1440, 170, 220, 200}, 0},
                    {{1460, 210, 150, 32}, 1},
                    {{1220, 170, 120, 32}, 0},
                    {{1220, 220, 200, 26}, 0},
                    {{1600, 430, 80, 30}, 0},
                    {{1720, 150, 240, 160}, -1}}},
        // A screen that ends inside the window: the window is cut at its
        // edge, the panel at the window's cut, the panel's button at the
        // panel's; what lies beyond is gone.
        ClientCase{"screen_ending_inside_the_window",
                   {150, 100},
                   {0, 0, 400, 300},
                   {{{50, 50, 350, 250}, -1},
                    {{290, 70, 110, 200}, 0},
                    {{310, 110, 90, 32}, 1},
                    {{70, 70, 120, 32}, 0},
                    {{70, 120, 200, 26}, 0}}},
        ClientCase{"screen_beside_every_window", {0, 0}, {0, 0, 150, 768}, {}}),
    [](const ::testing::TestParamInfo<ClientCase>& info) { return std::string(info.param.what); });

struct WalkResult {
  core::WindowList windows;
};

DWORD WINAPI WalkOnItsThread(void* result) {
  static_cast<WalkResult*>(result)->windows = WalkWholeScreen();
  return 0;
}

TEST_F(WindowWalkTest, AWindowWhoseThreadSleepsNeitherHoldsUpTheWalkNorIsLeftOut) {
  HWND hung = FindWindowW(L"wintool solid", L"wintool hung");
  ASSERT_TRUE(hung);
  DWORD_PTR answer = 0;
  ASSERT_EQ(SendMessageTimeoutW(hung, WM_NULL, 0, 0, SMTO_BLOCK, 300, &answer), 0)
      << "the window still answers";

  // On a thread of its own, so that a walk stuck on the window fails the
  // test instead of hanging it; the window's thread never wakes again.
  WalkResult result;
  HANDLE walk = CreateThread(nullptr, 0, WalkOnItsThread, &result, 0, nullptr);
  ASSERT_TRUE(walk);
  const DWORD waited = WaitForSingleObject(walk, 30000);
  ASSERT_EQ(waited, WAIT_OBJECT_0) << "the walk waits for the window that does not answer";
  CloseHandle(walk);
  EXPECT_EQ(result.windows, kNestedOverTheScreen);
}

TEST_F(WindowWalkTest, TheNodeBudgetKeepsTheFirstNodesOfTheWholeWalk) {
  const core::WindowList whole = WalkWholeScreen();
  ASSERT_EQ(whole, kNestedOverTheScreen);
  for (std::size_t budget = 0; budget <= whole.size(); ++budget) {
    EXPECT_EQ(rt::VisibleWindows({}, {0, 0}, Screen(), kNoTimeLimit, budget),
              core::WindowList(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(budget)))
        << "budget " << budget;
  }
}

TEST_F(WindowWalkTest, ATimeBudgetAlreadySpentEndsTheWalkAtOnce) {
  EXPECT_TRUE(rt::VisibleWindows({}, {0, 0}, Screen(), 0, kNoNodeLimit).empty());
}

// ---- the walk on a thread of its own -----------------------------------------

std::vector<const rt::Window*> toldWindowsFound;
void WindowsFoundHere(const rt::EventSource& s) { toldWindowsFound.push_back(&s.window); }

const rt::Binding kFoundBindings[] = {{L"", rt::Event::WindowsFound, WindowsFoundHere}};
const rt::WindowTemplate kFoundWindow{.name = L"found", .rect = {0, 0, 40, 30}, .settings = {},
                                      .units = {}, .bindings = kFoundBindings};

// Pumps this thread's messages until `done` holds or `timeoutMs` passed.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs) {
  const ULONGLONG deadline = GetTickCount64() + timeoutMs;
  while (!done()) {
    if (GetTickCount64() > deadline) return false;
    wt::Pump();
    Sleep(5);
  }
  return true;
}

// A runtime window of this thread, built (not shown) for the test, which
// notes each WindowsFound it raises.
class BackgroundWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    toldWindowsFound.clear();
    window_ = rt::BuildWindow(kFoundWindow);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    if (rt::IsLoaded(window_)) DestroyWindow(window_->native().value);
    wt::Pump();
    rt::SetExitCode(0);
  }
  std::vector<const rt::Window*> Told() const { return toldWindowsFound; }

  rt::Window* window_ = nullptr;
};

// What a walk stuck in a call shares with the test; kept alive by both.
struct StuckWalk {
  HANDLE goOn = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  std::atomic<bool> lateNodeKept{true};
  ~StuckWalk() {
    CloseHandle(goOn);
    CloseHandle(ended);
  }
};

const core::WindowNode kFirst{{10, 10, 100, 80}, -1}, kSecond{{20, 20, 30, 30}, 0},
    kLate{{300, 10, 50, 50}, -1};

TEST_F(BackgroundWalkTest, AStuckWalkHoldsNothingUpAndIsTakenAsFarAsItWentAtItsDeadline) {
  auto stuck = std::make_shared<StuckWalk>();
  {
    // The constructor returns while the walk is stuck: the start goes on.
    rt::WalkInBackground walk(
        [stuck](rt::WalkSink& sink) {
          sink.Take(kFirst);
          sink.Take(kSecond);
          WaitForSingleObject(stuck->goOn, 60000);  // a call that does not return
          stuck->lateNodeKept = sink.Take(kLate);
          SetEvent(stuck->ended);
        },
        1500, GetCurrentThreadId());
    EXPECT_EQ(walk.Take(), std::nullopt) << "ready before its deadline, with the walk stuck";

    ASSERT_TRUE(PumpUntil([&] { return !Told().empty(); }, 20000)) << "never told after the deadline";
    EXPECT_EQ(Told(), (std::vector<const rt::Window*>{window_}));
    EXPECT_EQ(walk.Take(), (core::WindowList{kFirst, kSecond}));
    EXPECT_EQ(walk.Take(), core::WindowList{}) << "handed over twice";
  }
  // The walk comes out of its call after its owner is gone, finds one more
  // node, which nobody keeps, and ends.
  SetEvent(stuck->goOn);
  ASSERT_EQ(WaitForSingleObject(stuck->ended, 20000), WAIT_OBJECT_0);
  EXPECT_FALSE(stuck->lateNodeKept) << "a node found after the deadline was kept";
  Sleep(100);
  wt::Pump();
  EXPECT_EQ(Told().size(), 1u) << "told again when the late walk ended";
}

TEST_F(BackgroundWalkTest, AWalkThatEndsIsReadyAtOnceAndTheWindowsAreToldOnce) {
  rt::WalkInBackground walk(
      [](rt::WalkSink& sink) {
        for (const core::WindowNode& node : {kFirst, kSecond, kLate}) sink.Take(node);
      },
      60000, GetCurrentThreadId());
  ASSERT_TRUE(PumpUntil([&] { return !Told().empty(); }, 20000)) << "never told";
  EXPECT_EQ(walk.Take(), (core::WindowList{kFirst, kSecond, kLate}));
  Sleep(100);  // the watcher sees the walk's end as well
  wt::Pump();
  EXPECT_EQ(Told(), (std::vector<const rt::Window*>{window_}));
}

TEST_F(BackgroundWalkTest, TheStartsWalkFindsAllOfThreeHundredWindowsOfAnotherProgram) {
  // Side by side, 48 x 36 pixels each, all on the screen.
  ToolWindows tool(L"many-windows 300 120");
  ASSERT_TRUE(tool.shown()) << tool.output();

  rt::TakeStartWindows();
  ASSERT_TRUE(PumpUntil([&] { return !Told().empty(); }, 30000)) << "the start's walk never ended";
  const std::optional<core::WindowList> found = rt::StartWindows();
  ASSERT_TRUE(found.has_value());
  std::set<std::pair<int, int>> places;
  for (const core::WindowNode& node : *found) {
    if (node.parent == -1 && node.rect.width == 48 && node.rect.height == 36) {
      places.insert({node.rect.left, node.rect.top});
    }
  }
  EXPECT_EQ(places.size(), 300u);
  EXPECT_EQ(rt::StartWindows(), core::WindowList{}) << "handed over twice";
}

}  // namespace
