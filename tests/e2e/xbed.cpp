// xbed: the X11 side of the end-to-end test bed.
//
//   xbed setroot FILE.ppm   set a binary P6 picture as the root window's
//                           background (it stays after xbed exits)
//   xbed shot OUT.ppm       write the whole root window, with the pixels of
//                           mapped windows and without the pointer, as P6
//   xbed windows            one line per top-level window, bottom first: a
//                           program's window inside the window manager's
//                           frame, else the child of the root window itself:
//                           id map class x y w h border override pid opacity
//                           name (map: viewable/unmapped/unviewable; class:
//                           output/inputonly; x y on the screen; pid and
//                           opacity are -1 when the property is missing)
//   xbed activate ID MS     ask the window manager to activate the window;
//                           wait at most MS milliseconds until the window
//                           holds the input focus
//   xbed cover X Y W H MS   lay a magenta window over that rectangle for MS
//                           milliseconds and take it away again, so the
//                           windows under it get exposed
//   xbed watch-opacity MS   follow the top-level windows for at most MS
//                           milliseconds; print "ready" once listening, then
//                           one line per event, each led by the milliseconds
//                           since the start:
//                             T map ID X Y W H PID
//                             T unmap ID | T destroy ID
//                             T opacity ID VALUE   (-1: property removed)
//                           and "T end ID" when a window that had an opacity
//                           is unmapped or destroyed, which ends the watch;
//                           exit 1 on a timeout. Opacity counts only on
//                           programs' windows (those with _NET_WM_PID), not
//                           on the window manager's frames
//
// The display comes from $DISPLAY. Exit code 0 on success, 1 on a failure
// with a message on stderr, 2 on wrong usage.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <sys/select.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;  // width * height * 3, top row first
};

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Reads the next header number of a PPM, skipping blanks and comments.
int readHeaderNumber(const std::vector<unsigned char>& data, size_t& pos) {
  while (pos < data.size()) {
    if (data[pos] == '#') {
      while (pos < data.size() && data[pos] != '\n') ++pos;
    } else if (data[pos] == ' ' || data[pos] == '\t' || data[pos] == '\n' ||
               data[pos] == '\r') {
      ++pos;
    } else {
      break;
    }
  }
  long value = 0;
  size_t start = pos;
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    value = value * 10 + (data[pos] - '0');
    if (value > 1'000'000) throw Failure("PPM header number too large");
    ++pos;
  }
  if (pos == start) throw Failure("PPM header is malformed");
  return static_cast<int>(value);
}

Picture readPpm(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Failure(std::string("cannot open ") + path);
  std::vector<unsigned char> data((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (data.size() < 2 || data[0] != 'P' || data[1] != '6')
    throw Failure("not a binary P6 PPM");
  size_t pos = 2;
  Picture p;
  p.width = readHeaderNumber(data, pos);
  p.height = readHeaderNumber(data, pos);
  int maxval = readHeaderNumber(data, pos);
  if (maxval != 255) throw Failure("PPM maxval must be 255");
  ++pos;  // the single blank after maxval
  size_t size = static_cast<size_t>(p.width) * p.height * 3;
  if (p.width <= 0 || p.height <= 0 || data.size() < pos + size)
    throw Failure("PPM pixel data is short");
  p.rgb.assign(data.begin() + static_cast<long>(pos),
               data.begin() + static_cast<long>(pos + size));
  return p;
}

void writePpm(const char* path, const Picture& p) {
  std::ofstream out(path, std::ios::binary);
  if (!out) throw Failure(std::string("cannot create ") + path);
  out << "P6\n" << p.width << ' ' << p.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(p.rgb.data()),
            static_cast<std::streamsize>(p.rgb.size()));
  if (!out) throw Failure(std::string("cannot write ") + path);
}

// Position of the lowest set bit and the width of a channel mask.
struct Channel {
  int shift = 0;
  int bits = 0;
  explicit Channel(unsigned long mask) {
    if (mask == 0) return;
    while (!(mask & 1)) { mask >>= 1; ++shift; }
    while (mask & 1) { mask >>= 1; ++bits; }
  }
  unsigned long put(unsigned v) const {
    return bits >= 8 ? static_cast<unsigned long>(v) << (shift + bits - 8)
                     : static_cast<unsigned long>(v >> (8 - bits)) << shift;
  }
  unsigned get(unsigned long pixel) const {
    unsigned long v = (pixel >> shift) & ((1UL << bits) - 1);
    return bits >= 8 ? static_cast<unsigned>(v >> (bits - 8))
                     : static_cast<unsigned>(v << (8 - bits));
  }
};

struct Display_ {
  Display* dpy = nullptr;
  Display_() {
    dpy = XOpenDisplay(nullptr);
    if (!dpy) throw Failure("cannot open the display");
  }
  ~Display_() { XCloseDisplay(dpy); }
  Window root() const { return DefaultRootWindow(dpy); }
  Visual* visual() const { return DefaultVisual(dpy, DefaultScreen(dpy)); }
  int depth() const { return DefaultDepth(dpy, DefaultScreen(dpy)); }
};

void setRoot(const char* path) {
  Picture p = readPpm(path);
  Display_ d;
  Visual* v = d.visual();
  if (v->c_class != TrueColor) throw Failure("root visual is not TrueColor");
  XImage* img = XCreateImage(d.dpy, v, static_cast<unsigned>(d.depth()),
                             ZPixmap, 0, nullptr, static_cast<unsigned>(p.width),
                             static_cast<unsigned>(p.height), 32, 0);
  if (!img) throw Failure("XCreateImage failed");
  img->data = static_cast<char*>(
      std::malloc(static_cast<size_t>(img->bytes_per_line) * p.height));
  Channel r(v->red_mask), g(v->green_mask), b(v->blue_mask);
  const unsigned char* src = p.rgb.data();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x, src += 3)
      XPutPixel(img, x, y, r.put(src[0]) | g.put(src[1]) | b.put(src[2]));

  Pixmap pm = XCreatePixmap(d.dpy, d.root(), static_cast<unsigned>(p.width),
                            static_cast<unsigned>(p.height),
                            static_cast<unsigned>(d.depth()));
  GC gc = XCreateGC(d.dpy, pm, 0, nullptr);
  XPutImage(d.dpy, pm, gc, img, 0, 0, 0, 0, static_cast<unsigned>(p.width),
            static_cast<unsigned>(p.height));
  XFreeGC(d.dpy, gc);
  XDestroyImage(img);
  XSetWindowBackgroundPixmap(d.dpy, d.root(), pm);
  XClearWindow(d.dpy, d.root());
  XSetCloseDownMode(d.dpy, RetainPermanent);
  XSync(d.dpy, False);
}

void shot(const char* path) {
  Display_ d;
  XWindowAttributes wa;
  XGetWindowAttributes(d.dpy, d.root(), &wa);
  XImage* img = XGetImage(d.dpy, d.root(), 0, 0, static_cast<unsigned>(wa.width),
                          static_cast<unsigned>(wa.height), AllPlanes, ZPixmap);
  if (!img) throw Failure("XGetImage failed");
  Channel r(img->red_mask), g(img->green_mask), b(img->blue_mask);
  Picture p;
  p.width = wa.width;
  p.height = wa.height;
  p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
  unsigned char* dst = p.rgb.data();
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x, dst += 3) {
      unsigned long px = XGetPixel(img, x, y);
      dst[0] = static_cast<unsigned char>(r.get(px));
      dst[1] = static_cast<unsigned char>(g.get(px));
      dst[2] = static_cast<unsigned char>(b.get(px));
    }
  XDestroyImage(img);
  writePpm(path, p);
}

long cardinalProperty(Display* dpy, Window w, const char* name) {
  Atom atom = XInternAtom(dpy, name, True);
  if (atom == None) return -1;
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long value = -1;
  if (XGetWindowProperty(dpy, w, atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data && format == 32 && count == 1)
    value = static_cast<long>(*reinterpret_cast<unsigned long*>(data) & 0xffffffffUL);
  if (data) XFree(data);
  return value;
}

// The UTF-8 _NET_WM_NAME when there is one, else WM_NAME.
std::string windowName(Display* dpy, Window w) {
  std::string name;
  Atom netName = XInternAtom(dpy, "_NET_WM_NAME", False);
  Atom utf8 = XInternAtom(dpy, "UTF8_STRING", False);
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, w, netName, 0, 1024, False, utf8, &type, &format,
                         &count, &after, &data) == Success && data && count) {
    name.assign(reinterpret_cast<char*>(data), count);
  } else {
    char* plain = nullptr;
    if (XFetchName(dpy, w, &plain) && plain) {
      name = plain;
      XFree(plain);
    }
  }
  if (data) XFree(data);
  for (char& c : name)
    if (c == '\n' || c == '\r') c = ' ';
  return name;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

std::vector<Window> childrenOf(Display* dpy, Window w) {
  Window rootRet, parent;
  Window* children = nullptr;
  unsigned count = 0;
  std::vector<Window> found;
  if (XQueryTree(dpy, w, &rootRet, &parent, &children, &count) && children)
    found.assign(children, children + count);
  if (children) XFree(children);
  return found;
}

bool hasWmState(Display* dpy, Window w) {
  const Atom wmState = XInternAtom(dpy, "WM_STATE", False);
  Atom type = None;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  XGetWindowProperty(dpy, w, wmState, 0, 0, False, AnyPropertyType, &type, &format, &count,
                     &after, &data);
  if (data) XFree(data);
  return type != None;
}

// The program's window that a child of the root window stands for: the one
// with WM_STATE inside a window manager's frame, else the child itself.
Window clientOf(Display* dpy, Window top) {
  std::vector<Window> pending{top};
  for (std::size_t i = 0; i < pending.size(); ++i) {
    if (hasWmState(dpy, pending[i])) return pending[i];
    for (Window c : childrenOf(dpy, pending[i])) pending.push_back(c);
  }
  return top;
}

// Where the window's outer top-left corner lies on the screen.
void screenPosition(Display* dpy, Window w, const XWindowAttributes& wa, int& x, int& y) {
  Window child;
  if (XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, &x, &y, &child)) {
    x -= wa.border_width;
    y -= wa.border_width;
  } else {
    x = wa.x;
    y = wa.y;
  }
}

void listWindows() {
  Display_ d;
  XSetErrorHandler(ignoreErrors);  // windows may vanish while we look
  for (Window top : childrenOf(d.dpy, d.root())) {
    const Window w = clientOf(d.dpy, top);
    XWindowAttributes wa;
    if (!XGetWindowAttributes(d.dpy, w, &wa)) continue;
    int x, y;
    screenPosition(d.dpy, w, wa, x, y);
    const char* map = wa.map_state == IsViewable   ? "viewable"
                      : wa.map_state == IsUnmapped ? "unmapped"
                                                   : "unviewable";
    const char* cls = wa.c_class == InputOnly ? "inputonly" : "output";
    std::printf("0x%lx %s %s %d %d %d %d %d %d %ld %ld %s\n", w, map, cls, x, y, wa.width,
                wa.height, wa.border_width, wa.override_redirect ? 1 : 0,
                cardinalProperty(d.dpy, w, "_NET_WM_PID"),
                cardinalProperty(d.dpy, w, "_NET_WM_WINDOW_OPACITY"),
                windowName(d.dpy, w).c_str());
  }
}

// A window holds the focus when the focus is on it or inside it.
bool holdsFocus(Display* dpy, Window w) {
  Window focus;
  int revert;
  XGetInputFocus(dpy, &focus, &revert);
  while (focus != None && focus != PointerRoot) {
    if (focus == w) return true;
    Window rootRet, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(dpy, focus, &rootRet, &parent, &children, &count)) return false;
    if (children) XFree(children);
    if (parent == rootRet) return false;
    focus = parent;
  }
  return false;
}

// As a pager or taskbar asks (source 2): the window manager then activates
// the window even when another one was used more recently.
void activate(const char* id, int timeoutMs) {
  Display_ d;
  const Window w = std::strtoul(id, nullptr, 0);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d.dpy, "_NET_ACTIVE_WINDOW", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2;
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d.dpy, d.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
  XSync(d.dpy, False);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!holdsFocus(d.dpy, w)) {
    if (std::chrono::steady_clock::now() > deadline) {
      Window focus;
      int revert;
      XGetInputFocus(d.dpy, &focus, &revert);
      char text[96];
      std::snprintf(text, sizeof text, "0x%lx did not take the focus; it is on 0x%lx", w, focus);
      throw Failure(text);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void cover(char** args) {
  int x = std::atoi(args[0]), y = std::atoi(args[1]);
  int w = std::atoi(args[2]), h = std::atoi(args[3]), ms = std::atoi(args[4]);
  if (w <= 0 || h <= 0 || ms < 0) throw Failure("bad rectangle or time");
  Display_ d;
  Visual* v = d.visual();
  Channel r(v->red_mask), g(v->green_mask), b(v->blue_mask);
  XSetWindowAttributes attrs{};
  attrs.override_redirect = True;
  attrs.background_pixel = r.put(255) | g.put(0) | b.put(255);
  Window win = XCreateWindow(d.dpy, d.root(), x, y, static_cast<unsigned>(w),
                             static_cast<unsigned>(h), 0, CopyFromParent, InputOutput,
                             CopyFromParent, CWOverrideRedirect | CWBackPixel, &attrs);
  XMapRaised(d.dpy, win);
  XSync(d.dpy, False);
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  XDestroyWindow(d.dpy, win);
  XSync(d.dpy, False);
}

// Watching: every child of the root window, and every program's window in a
// frame, gets PropertyChangeMask and StructureNotifyMask as soon as it is
// created (a program's window is made as a child of the root window and
// framed later), so that no opacity change of a new window is missed and its
// own map and unmap are seen wherever it lives; its opacity and map state are
// read right after, for a change made before that.
void watchOpacity(int timeoutMs) {
  Display_ d;
  XSetErrorHandler(ignoreErrors);
  const Atom opacityAtom = XInternAtom(d.dpy, "_NET_WM_WINDOW_OPACITY", False);
  const auto start = std::chrono::steady_clock::now();
  auto now = [&] {
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - start).count());
  };
  // A change can be told twice (by the window and by the root window for its
  // child): these sets keep each one told once.
  std::set<Window> faded;  // windows that had an opacity
  std::set<Window> mapped;
  std::set<Window> destroyed;
  // Only programs' windows count: a window manager may give its frames an
  // opacity of their own.
  auto report = [&](Window w, long value) {
    if (cardinalProperty(d.dpy, w, "_NET_WM_PID") < 0) return;
    faded.insert(w);
    std::printf("%ld opacity 0x%lx %ld\n", now(), w, value);
  };
  auto reportMap = [&](Window w, const XWindowAttributes& wa) {
    if (!mapped.insert(w).second) return;
    int x, y;
    screenPosition(d.dpy, w, wa, x, y);
    std::printf("%ld map 0x%lx %d %d %d %d %ld\n", now(), w, x, y, wa.width, wa.height,
                cardinalProperty(d.dpy, w, "_NET_WM_PID"));
  };
  auto follow = [&](Window w, bool atStart) {
    XSelectInput(d.dpy, w, PropertyChangeMask | StructureNotifyMask);
    long value = cardinalProperty(d.dpy, w, "_NET_WM_WINDOW_OPACITY");
    if (value >= 0) report(w, value);
    XWindowAttributes wa{};
    if (!XGetWindowAttributes(d.dpy, w, &wa) || wa.map_state == IsUnmapped) return;
    if (atStart) mapped.insert(w);
    else reportMap(w, wa);
  };
  // Returns true when the watch ends.
  auto gone = [&](Window w, const char* what) {
    std::printf("%ld %s 0x%lx\n", now(), what, w);
    if (!faded.count(w)) return false;
    std::printf("%ld end 0x%lx\n", now(), w);
    std::fflush(stdout);
    return true;
  };

  XSelectInput(d.dpy, d.root(), SubstructureNotifyMask);
  XSync(d.dpy, False);
  for (Window top : childrenOf(d.dpy, d.root())) {
    follow(top, true);
    const Window client = clientOf(d.dpy, top);
    if (client != top) follow(client, true);
  }
  std::printf("ready\n");
  std::fflush(stdout);

  const int fd = ConnectionNumber(d.dpy);
  for (;;) {
    while (XPending(d.dpy)) {
      XEvent e;
      XNextEvent(d.dpy, &e);
      switch (e.type) {
        case CreateNotify:
          if (e.xcreatewindow.parent == d.root()) follow(e.xcreatewindow.window, false);
          break;
        case MapNotify: {
          XWindowAttributes wa{};
          if (XGetWindowAttributes(d.dpy, e.xmap.window, &wa)) reportMap(e.xmap.window, wa);
          break;
        }
        case UnmapNotify:
          // A program withdrawing its window also sends the root window an
          // UnmapNotify of its own.
          if (e.xunmap.send_event || !mapped.erase(e.xunmap.window)) break;
          if (gone(e.xunmap.window, "unmap")) return;
          break;
        case DestroyNotify:
          mapped.erase(e.xdestroywindow.window);
          if (!destroyed.insert(e.xdestroywindow.window).second) break;
          if (gone(e.xdestroywindow.window, "destroy")) return;
          break;
        case PropertyNotify: {
          if (e.xproperty.atom != opacityAtom) break;
          if (e.xproperty.state == PropertyDelete) {
            report(e.xproperty.window, -1);
            break;
          }
          // A value set just before the window went away cannot be read
          // any more: it is left out rather than told as a removal.
          const long value =
              cardinalProperty(d.dpy, e.xproperty.window, "_NET_WM_WINDOW_OPACITY");
          if (value >= 0) report(e.xproperty.window, value);
          break;
        }
        default:
          break;
      }
    }
    std::fflush(stdout);
    const long left = timeoutMs - now();
    if (left <= 0) throw Failure("timeout");
    fd_set fds;
    FD_ZERO(&fds);
    FD_SET(fd, &fds);
    timeval tv{left / 1000, (left % 1000) * 1000};
    select(fd + 1, &fds, nullptr, nullptr, &tv);
  }
}

int usage() {
  std::fputs("usage: xbed setroot FILE.ppm | shot OUT.ppm | windows | activate ID MS |"
             " cover X Y W H MS | watch-opacity MS\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return usage();
  std::string_view cmd = argv[1];
  try {
    if (cmd == "setroot" && argc == 3) setRoot(argv[2]);
    else if (cmd == "shot" && argc == 3) shot(argv[2]);
    else if (cmd == "windows" && argc == 2) listWindows();
    else if (cmd == "activate" && argc == 4) activate(argv[2], std::atoi(argv[3]));
    else if (cmd == "cover" && argc == 7) cover(argv + 2);
    else if (cmd == "watch-opacity" && argc == 3) watchOpacity(std::atoi(argv[2]));
    else return usage();
  } catch (const Failure& e) {
    std::fprintf(stderr, "xbed %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
