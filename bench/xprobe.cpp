// xprobe: times a program that freezes the screen, from outside, on $DISPLAY.
//
//   xprobe [--drag-save FOLDER BYTES] -- PROGRAM ARGS...
//
// Starts the program and, from that moment on, paints a small patch of the
// root window a new colour on every round and reads the patch back. While no
// window covers it, the patch shows the colour just painted. Once the
// program's frozen picture covers it, the patch keeps showing the colour it
// had when the screen was copied. That colour tells when the snapshot was
// taken (between its round and the next), and the first read of it that stays
// tells when the frozen picture reached the screen.
//
// Then, with --drag-save, it drags over the whole screen, presses Enter and
// waits for a .jpg file of BYTES bytes in FOLDER; otherwise it presses Escape. It
// follows the program's peak memory (VmHWM of its process) until it ends.
// Prints one line: snapshot_ms painted_ms enter_to_file_ms hwm_kb (-1: not
// measured). Exit 1 when the picture never froze or the program did not end.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Distinct colours for every round: an odd multiplier is a bijection mod 2^24.
unsigned long ColourOf(unsigned long round) { return (round * 2654435761ul) & 0xFFFFFFul; }

long PeakKb(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

void Key(Display* d, KeySym sym) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  XTestFakeKeyEvent(d, code, True, 0);
  XTestFakeKeyEvent(d, code, False, 0);
  XFlush(d);
}

void Sleep(double ms) { std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(ms)); }

}  // namespace

int main(int argc, char** argv) {
  const char* saveFile = nullptr;
  long saveBytes = 0;
  int at = 1;
  if (at + 2 < argc && std::strcmp(argv[at], "--drag-save") == 0) {
    saveFile = argv[at + 1];
    saveBytes = std::atol(argv[at + 2]);
    at += 3;
  }
  if (at >= argc || std::strcmp(argv[at], "--") != 0 || at + 1 >= argc) {
    std::fprintf(stderr, "usage: xprobe [--drag-save FOLDER BYTES] -- PROGRAM ARGS...\n");
    return 2;
  }
  char** command = argv + at + 1;

  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "xprobe: no display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(d);
  const int screen = DefaultScreen(d);
  const int width = DisplayWidth(d, screen), height = DisplayHeight(d, screen);
  const GC gc = XCreateGC(d, root, 0, nullptr);  // clipped by the windows over the root
  // Clear of the aids the program shows over its frozen picture before any
  // drag: the outline along the screen's edges with its size by the top-left
  // corner, and the loupe by the pointer.
  const int px = width / 4, py = height / 4, side = 8;
  XSync(d, False);

  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child == 0) {
    setsid();
    // Wine's helper processes outlive the program: they must not hold the
    // caller's output open.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    execvp(command[0], command);
    _exit(127);
  }

  std::vector<double> paintedAt;  // by round: when its colour was on the root
  std::unordered_map<unsigned long, std::size_t> roundOf;
  long frozenRound = -1;
  double firstSeen = -1, stableFor = 0;
  long peak = -1;
  bool frozen = false;
  for (unsigned long round = 1; MsSince(start) < 30000; ++round) {
    const unsigned long colour = ColourOf(round);
    XSetForeground(d, gc, colour);
    XFillRectangle(d, root, gc, px, py, side, side);
    XSync(d, False);
    paintedAt.push_back(MsSince(start));
    roundOf[colour] = paintedAt.size() - 1;
    XImage* image = XGetImage(d, root, px + side / 2, py + side / 2, 1, 1, AllPlanes, ZPixmap);
    const unsigned long seen = image ? (XGetPixel(image, 0, 0) & 0xFFFFFFul) : colour;
    if (image) XDestroyImage(image);
    const double now = MsSince(start);
    const auto found = roundOf.find(seen);
    if (seen != colour && found != roundOf.end() && found->second + 1 < paintedAt.size()) {
      const long r = static_cast<long>(found->second);
      if (r != frozenRound || firstSeen < 0) {
        frozenRound = r;
        firstSeen = now;
      }
      stableFor = now - firstSeen;
    } else {
      firstSeen = -1;
    }
    if (firstSeen >= 0 && stableFor >= 500) {
      frozen = true;
      break;
    }
    if (long kb = PeakKb(child); kb > peak) peak = kb;
    if (waitpid(child, nullptr, WNOHANG) == child) break;
  }
  double snapshotMs = -1, paintedMs = -1;
  if (frozen) {
    snapshotMs = (paintedAt[frozenRound] + paintedAt[frozenRound + 1]) / 2;
    paintedMs = firstSeen;
  }

  double enterToFile = -1;
  if (frozen && saveFile) {
    XTestFakeMotionEvent(d, screen, 0, 0, 0);
    XTestFakeButtonEvent(d, 1, True, 0);
    XFlush(d);
    Sleep(50);
    for (int step = 1; step <= 10; ++step) {
      XTestFakeMotionEvent(d, screen, (width - 1) * step / 10, (height - 1) * step / 10, 0);
      XFlush(d);
      Sleep(30);
    }
    XTestFakeButtonEvent(d, 1, False, 0);
    XSync(d, False);
    Sleep(500);  // the action bar is shown and 画板1 holds the selection
    const Clock::time_point enter = Clock::now();
    Key(d, XK_Return);
    while (enterToFile < 0 && MsSince(enter) < 60000) {
      // The picture is written under a temporary name and then renamed: a
      // .jpg of the full size is the complete file.
      if (DIR* dir = opendir(saveFile)) {
        while (const dirent* e = readdir(dir)) {
          const std::string name = e->d_name;
          struct stat st {};
          if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0 &&
              stat((std::string(saveFile) + "/" + name).c_str(), &st) == 0 &&
              st.st_size == saveBytes) {
            enterToFile = MsSince(enter);
          }
        }
        closedir(dir);
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  } else if (frozen) {
    Sleep(100);
    Key(d, XK_Escape);
  }

  bool ended = false;
  for (const Clock::time_point wait = Clock::now(); MsSince(wait) < 20000;) {
    if (long kb = PeakKb(child); kb > peak) peak = kb;
    if (waitpid(child, nullptr, WNOHANG) == child) {
      ended = true;
      break;
    }
    Sleep(2);
  }
  if (!ended) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  std::printf("%.1f %.1f %.1f %ld\n", snapshotMs, paintedMs, enterToFile, peak);
  XCloseDisplay(d);
  return frozen && ended ? 0 : 1;
}
