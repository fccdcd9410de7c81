// Keeps a picture on the X clipboard after the program that copied it is gone.
//
//   clipboard_keeper check       exits 0 when the X display opens and answers
//   clipboard_keeper keep FILE   reads FILE (a BMP) and the PNG of the same
//                                picture beside it (FILE with ".png" for
//                                ".bmp"), then a process in the background
//                                owns CLIPBOARD and offers the picture as
//                                image/png (that PNG as it is; made from the
//                                BMP when there is none) and image/bmp until
//                                another program takes the clipboard; exits 0
//                                once that process owns it
//   clipboard_keeper keep-text FILE
//                                the same for the UTF-8 text in FILE (a
//                                copied colour), offered as UTF8_STRING,
//                                text/plain;charset=utf-8 and STRING
//
// Under Wine the clipboard belongs to Wine's own processes, which end a moment
// after the last Windows program; the picture would go with them. Every wait
// on the X server has a deadline: when it passes, or on any other failure, the
// keeper prints one line of why on stderr and exits 1. A transfer in pieces to
// a requestor that goes away before the end is dropped.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// The messages in OpenDisplay and Keep spell these limits out as "5 s" and "10 s", so a changed
// value needs its text changed too.
constexpr unsigned kDisplayDeadlineSeconds = 5;
constexpr int kTakeOverDeadlineMs = 10000;

// Global because a signal handler takes no argument of its own. ArmDeadline keeps only the
// pointer, so the message must outlive the alarm, as a string literal does.
const char* deadline_message = "";

// Runs as a signal handler, perhaps in the middle of an Xlib call, so it uses only write and
// _exit, which are allowed there; stdio is not.
void DeadlinePassed(int) {
  const ssize_t ignored = write(2, deadline_message, std::strlen(deadline_message));
  (void)ignored;
  _exit(1);
}

// Ends the process with `message` unless disarmed (alarm(0)) within `seconds`.
void ArmDeadline(unsigned seconds, const char* message) {
  deadline_message = message;
  signal(SIGALRM, DeadlinePassed);
  alarm(seconds);
}

int Fail(const char* why) {
  std::fprintf(stderr, "%s\n", why);
  return 1;
}

// XOpenDisplay can block on a server that accepts but never replies, and XSync adds a full round
// trip, so a returned display has really answered. The alarm is disarmed on success and failure
// alike; left armed, it would kill the process later.
Display* OpenDisplay() {
  ArmDeadline(kDisplayDeadlineSeconds, "the X display did not answer within 5 s\n");
  Display* d = XOpenDisplay(nullptr);
  if (d) XSync(d, False);
  alarm(0);
  return d;
}

struct Atoms {
  Atom clipboard, targets, timestamp, incr, png, bmp, property;
  // False makes the server create an atom that does not exist yet, so a name no other program has
  // used still gets a usable value.
  explicit Atoms(Display* d)
      : clipboard(XInternAtom(d, "CLIPBOARD", False)),
        targets(XInternAtom(d, "TARGETS", False)),
        timestamp(XInternAtom(d, "TIMESTAMP", False)),
        incr(XInternAtom(d, "INCR", False)),
        png(XInternAtom(d, "image/png", False)),
        bmp(XInternAtom(d, "image/bmp", False)),
        property(XInternAtom(d, "CLIPBOARD_KEEPER", False)) {}
};

// Never mapped, so nothing appears on the screen. It exists to own the selection, and its property
// events give Serve a server time.
Window HiddenWindow(Display* d) {
  Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(d, w, PropertyChangeMask);
  return w;
}

// Drops every event that does not match. Serve calls it only before it owns the clipboard, when no
// request can be lost this way.
void WaitFor(Display* d, Window w, int type, XEvent& e) {
  do XNextEvent(d, &e);
  while (e.type != type || e.xany.window != w);
}

// The caller makes sure that at + 3 is inside the buffer. The top byte is widened to unsigned
// before its shift, because 0x80 or more shifted by 24 would reach the sign bit of an int.
std::uint32_t Le32(const Bytes& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

void Be32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<unsigned char>(v >> shift));
}

std::uint32_t Crc32(const unsigned char* p, std::size_t n, std::uint32_t crc = 0) {
  static std::uint32_t table[256];
  // Entry 1 tells whether the table is filled: entry 0 is zero even in a finished table, while
  // entry 1 is not.
  if (!table[1])
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  crc = ~crc;
  for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xff] ^ (crc >> 8);
  return ~crc;
}

// The length counts the body alone, but the checksum covers the kind and the body, hence the start
// taken after the length is written.
void Chunk(Bytes& out, const char* kind, const Bytes& body) {
  Be32(out, static_cast<std::uint32_t>(body.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), kind, kind + 4);
  out.insert(out.end(), body.begin(), body.end());
  Be32(out, Crc32(out.data() + start, out.size() - start));
}

// A 24- or 32-bit uncompressed BMP (with its file header) as an RGB PNG. The
// picture data goes in stored deflate blocks: exact, and no library needed.
// Built in place, since a whole 8K screen is a hundred megabytes.
std::optional<Bytes> PngOfBmp(const Bytes& bmp) {
  // 54 bytes are the 14-byte file header and a 40-byte info header, which keeps the fixed-offset
  // reads below inside the buffer.
  if (bmp.size() < 54 || bmp[0] != 'B' || bmp[1] != 'M') return std::nullopt;
  const std::uint32_t offset = Le32(bmp, 10);
  const auto width = static_cast<std::int32_t>(Le32(bmp, 18));
  const auto height = static_cast<std::int32_t>(Le32(bmp, 22));
  const unsigned bits = bmp[28] | bmp[29] << 8;
  const std::uint32_t compression = Le32(bmp, 30);
  if (width <= 0 || height == 0 || (bits != 24 && bits != 32) || (compression != 0 && compression != 3))
    return std::nullopt;
  // A negative height marks rows stored top first. It is widened before the negation, since the
  // smallest 32-bit value has no positive counterpart in 32 bits.
  const std::size_t rows = static_cast<std::size_t>(height < 0 ? -std::int64_t{height} : height);
  // BMP rows are padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes, so the stride
  // is 12.
  const std::size_t pixel = bits / 8, stride = (width * pixel + 3) & ~std::size_t{3};
  // The offset is compared first; otherwise the subtraction could wrap around and let a truncated
  // file through.
  if (offset > bmp.size() || stride * rows > bmp.size() - offset) return std::nullopt;

  const std::size_t line = 1 + static_cast<std::size_t>(width) * 3;
  const std::size_t raw = rows * line;
  constexpr std::size_t kBlock = 65535;
  const std::size_t blocks = (raw + kBlock - 1) / kBlock;
  // The chunk length is written before its data, so this must equal exactly what follows: 2 bytes
  // of zlib header, the raw rows, 5 bytes for each stored block and 4 of checksum. A picture of 2
  // x 1 pixels has 7 raw bytes in one block, giving 2 + 7 + 5 + 4 = 18.
  const std::size_t idat = 2 + raw + blocks * 5 + 4;

  Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  Bytes header;
  Be32(header, static_cast<std::uint32_t>(width));
  Be32(header, static_cast<std::uint32_t>(rows));
  header.insert(header.end(), {8, 2, 0, 0, 0});
  Chunk(png, "IHDR", header);
  // The two twelves are the length, kind and checksum of IDAT and the whole empty IEND chunk.
  // Reserving once avoids regrowth, which would copy a huge buffer.
  png.reserve(png.size() + 12 + idat + 12);
  Be32(png, static_cast<std::uint32_t>(idat));
  // Taken after the length field, because the chunk's checksum starts at its kind.
  const std::size_t chunk_start = png.size();
  png.insert(png.end(), {'I', 'D', 'A', 'T', 0x78, 0x01});

  std::uint32_t s1 = 1, s2 = 0;
  std::size_t in_block = 0, left = raw;
  // Appends one raw byte, opening a new stored block whenever the last is full, and keeps the zlib
  // checksum (Adler-32) running. A block header holds the final flag, the length and its
  // complement, low byte first. With 70000 raw bytes the blocks hold 65535 and 4465, and only the
  // second has n == left and so the final flag.
  auto put = [&](unsigned char byte) {
    if (in_block == 0) {
      const std::size_t n = std::min(kBlock, left);
      png.insert(png.end(), {static_cast<unsigned char>(n == left), static_cast<unsigned char>(n),
                             static_cast<unsigned char>(n >> 8), static_cast<unsigned char>(~n),
                             static_cast<unsigned char>(~n >> 8)});
      in_block = n;
    }
    png.push_back(byte);
    --in_block;
    --left;
    s1 += byte;
    // One subtraction is enough instead of a division: both sums are below 65521 beforehand, and
    // neither addend exceeds 65520.
    if (s1 >= 65521) s1 -= 65521;
    s2 += s1;
    if (s2 >= 65521) s2 -= 65521;
  };
  for (std::size_t y = 0; y < rows; ++y) {
    // PNG rows run from the top, while a positive height means the BMP starts at the bottom: of 3
    // rows, y = 0 reads stored row 2.
    const std::size_t src = height < 0 ? y : rows - 1 - y;
    const unsigned char* p = bmp.data() + offset + src * stride;
    // Each PNG row starts with its filter type; 0 means the bytes are unfiltered. This is the
    // extra 1 in the line length.
    put(0);
    for (std::int32_t x = 0; x < width; ++x, p += pixel) {
      // BMP stores blue, green, red, so the order is turned round; a fourth byte in 32-bit pixels
      // is skipped by the step of p.
      put(p[2]);
      put(p[1]);
      put(p[0]);
    }
  }
  Be32(png, s2 << 16 | s1);
  Be32(png, Crc32(png.data() + chunk_start, png.size() - chunk_start));
  Chunk(png, "IEND", {});
  return png;
}

// A transfer in pieces to one requestor's property.
struct Transfer {
  // Borrowed from Serve's arguments, which outlive every transfer.
  const Bytes* data;
  Atom type;
  std::size_t sent;
};
using Transfers = std::map<std::pair<Window, Atom>, Transfer>;

bool HasTransferTo(const Transfers& transfers, Window w) {
  const auto it = transfers.lower_bound({w, 0});
  return it != transfers.end() && it->first.first == w;
}

// Stops listening to a requestor's window once no transfer to it is left.
void EndTransfer(Display* d, Transfers& transfers, Transfers::iterator it) {
  const Window w = it->first.first;
  transfers.erase(it);
  if (!HasTransferTo(transfers, w)) XSelectInput(d, w, NoEventMask);
}

// What the keeper offers: each target by its name, with its bytes.
struct Offer {
  const char* target;
  Bytes bytes;
};

int Serve(const std::vector<Offer>& offers, int ready) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return 1;
  XSetIOErrorHandler([](Display*) -> int { _exit(1); });
  // A requestor that goes away mid-transfer must not end the keeper.
  XSetErrorHandler([](Display*, XErrorEvent*) -> int { return 0; });
  const Atoms a(d);
  std::vector<Atom> offered = {a.targets, a.timestamp};
  for (const Offer& o : offers) offered.push_back(XInternAtom(d, o.target, False));
  // The bytes of a target offered, or none.
  const auto bytesOf = [&](Atom target) -> const Bytes* {
    for (std::size_t i = 0; i < offers.size(); ++i) {
      if (offered[i + 2] == target) return &offers[i].bytes;
    }
    return nullptr;
  };
  const Window w = HiddenWindow(d);
  // The ownership's time: a real server time, as the selection rules ask.
  XChangeProperty(d, w, a.property, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XEvent e;
  WaitFor(d, w, PropertyNotify, e);
  const Time since = e.xproperty.time;
  XSetSelectionOwner(d, a.clipboard, w, since);
  if (XGetSelectionOwner(d, a.clipboard) != w) return 1;
  if (write(ready, "k", 1) != 1) return 1;
  close(ready);

  long largest = XExtendedMaxRequestSize(d);
  if (largest == 0) largest = XMaxRequestSize(d);
  const std::size_t piece = std::min<std::size_t>(256 * 1024, static_cast<std::size_t>(largest) * 4 - 1024);
  Transfers transfers;

  for (;;) {
    XNextEvent(d, &e);
    if (e.type == SelectionClear && e.xselectionclear.window == w) return 0;
    // A requestor that went away mid-transfer (its window destroyed, or its
    // program ended) reads no more pieces: what was left for it goes.
    if (e.type == DestroyNotify) {
      const Window gone = e.xdestroywindow.window;
      for (auto it = transfers.lower_bound({gone, 0}); it != transfers.end() && it->first.first == gone;)
        it = transfers.erase(it);
      continue;
    }
    if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete) {
      auto it = transfers.find({e.xproperty.window, e.xproperty.atom});
      if (it == transfers.end()) continue;
      Transfer& t = it->second;
      const std::size_t n = std::min(piece, t.data->size() - t.sent);
      XChangeProperty(d, e.xproperty.window, e.xproperty.atom, t.type, 8, PropModeReplace,
                      t.data->data() + t.sent, static_cast<int>(n));
      t.sent += n;
      if (n == 0) EndTransfer(d, transfers, it);
      XFlush(d);
      continue;
    }
    if (e.type != SelectionRequest) continue;
    const XSelectionRequestEvent& r = e.xselectionrequest;
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = d;
    reply.requestor = r.requestor;
    reply.selection = r.selection;
    reply.target = r.target;
    reply.time = r.time;
    reply.property = r.property == None ? r.target : r.property;
    if (r.target == a.targets) {
      XChangeProperty(d, r.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered.data()),
                      static_cast<int>(offered.size()));
    } else if (r.target == a.timestamp) {
      const long time = static_cast<long>(since);
      XChangeProperty(d, r.requestor, reply.property, XA_INTEGER, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&time), 1);
    } else if (const Bytes* offer = bytesOf(r.target)) {
      const Bytes& data = *offer;
      if (data.size() <= piece) {
        XChangeProperty(d, r.requestor, reply.property, r.target, 8, PropModeReplace, data.data(),
                        static_cast<int>(data.size()));
      } else {
        // Its destruction is heard from now on; a window already gone when
        // this was asked for gets no transfer kept for it.
        XSelectInput(d, r.requestor, PropertyChangeMask | StructureNotifyMask);
        XWindowAttributes there;
        if (XGetWindowAttributes(d, r.requestor, &there)) {
          const long size = static_cast<long>(data.size());
          XChangeProperty(d, r.requestor, reply.property, a.incr, 32, PropModeReplace,
                          reinterpret_cast<const unsigned char*>(&size), 1);
          transfers[{r.requestor, reply.property}] = Transfer{&data, r.target, 0};
        }
      }
    } else {
      reply.property = None;
    }
    XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
    XFlush(d);
  }
}

std::optional<Bytes> ReadFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// FILE.png beside FILE.bmp: ".bmp" at the end replaced, else ".png" added.
std::string PngPathBeside(const std::string& bmp) {
  const std::size_t n = bmp.size();
  if (n >= 4 && strcasecmp(bmp.c_str() + n - 4, ".bmp") == 0) return bmp.substr(0, n - 4) + ".png";
  return bmp + ".png";
}

bool IsPng(const Bytes& b) {
  static const unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  return b.size() > sizeof kSignature && std::memcmp(b.data(), kSignature, sizeof kSignature) == 0;
}

// A process in the background owns CLIPBOARD and offers `offers`; 0 once it does.
int KeepInBackground(const std::vector<Offer>& offers) {
  Display* d = OpenDisplay();
  if (!d) return Fail("the X display cannot be opened");
  XCloseDisplay(d);

  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return Fail("no pipe");
  const pid_t child = fork();
  if (child < 0) return Fail("no process for the keeper");
  if (child == 0) {
    close(pipe_ends[0]);
    setsid();
    // Holds no terminal or pipe of the caller open: whoever waits for the
    // launcher's output must not wait for the keeper too.
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    if (null > 2) close(null);
    _exit(Serve(offers, pipe_ends[1]));
  }
  close(pipe_ends[1]);
  pollfd ready{pipe_ends[0], POLLIN, 0};
  char byte;
  if (poll(&ready, 1, kTakeOverDeadlineMs) == 1 && read(pipe_ends[0], &byte, 1) == 1) return 0;
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  return Fail(ready.revents ? "the X server refused the keeper the clipboard"
                            : "the X server did not hand the keeper the clipboard within 10 s");
}

int Keep(const char* path) {
  auto bmp = ReadFile(path);
  if (!bmp) return Fail("the picture file cannot be read");
  // The PNG that the program copied, as it copied it; a picture copied
  // without one gets one made here.
  const std::string pngPath = PngPathBeside(path);
  std::optional<Bytes> png;
  if (access(pngPath.c_str(), F_OK) == 0) {
    png = ReadFile(pngPath.c_str());
    if (!png || !IsPng(*png)) return Fail("the PNG file beside the picture cannot be read or is no PNG");
    if (bmp->size() < 54 || (*bmp)[0] != 'B' || (*bmp)[1] != 'M') return Fail("the picture file is not a BMP");
  } else {
    png = PngOfBmp(*bmp);
    if (!png) return Fail("the picture file is not a 24- or 32-bit BMP");
  }
  return KeepInBackground({{"image/png", std::move(*png)}, {"image/bmp", std::move(*bmp)}});
}

int KeepText(const char* path) {
  auto text = ReadFile(path);
  if (!text) return Fail("the text file cannot be read");
  return KeepInBackground({{"UTF8_STRING", *text}, {"text/plain;charset=utf-8", *text}, {"STRING", *text}});
}

int Check() {
  Display* d = OpenDisplay();
  if (!d) return Fail("no X server answers there");
  XCloseDisplay(d);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc >= 2 ? argv[1] : "";
  if (mode == "check" && argc == 2) return Check();
  if (mode == "keep" && argc == 3) return Keep(argv[2]);
  if (mode == "keep-text" && argc == 3) return KeepText(argv[2]);
  std::fprintf(stderr, "usage: clipboard_keeper check | keep FILE.bmp | keep-text FILE\n");
  return 2;
}
