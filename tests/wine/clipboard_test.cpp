// The clipboard transfer under Wine: picture bytes to a bitmap through the
// system's picture loader, a device-independent bitmap and a PNG made by the
// system's encoder, all three onto the clipboard at once, and what happens
// when the clipboard is busy or the bytes are no picture.
#include "output/clipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/picture_bytes.h"
#include "runtime/png_encoder.h"
#include "tests/wine/png_reader.h"
#include "tests/wine/win_test_support.h"

namespace {

const UINT kPngFormat = RegisterClipboardFormatW(kPngClipboardFormat);

// Copies `picture` the way the program does: its picture bytes and its PNG.
bool CopyPicture(const core::Image& picture, HWND owner) {
  return SetClipboardPicture(core::MakePictureBytes(picture),
                             rt::PngBytes(picture, picture.bounds(), 96), {owner});
}

// The bytes of a global memory block on the open clipboard, in `format`.
std::vector<std::uint8_t> OpenClipboardBytes(UINT format) {
  const HANDLE data = GetClipboardData(format);
  const void* at = data ? GlobalLock(data) : nullptr;
  if (!at) return {};
  const auto* bytes = static_cast<const std::uint8_t*>(at);
  std::vector<std::uint8_t> copy(bytes, bytes + GlobalSize(data));
  GlobalUnlock(data);
  return copy;
}

// A copy of a global memory block, for a clipboard manager to publish again.
HGLOBAL CopyOfBlock(HANDLE data) {
  const void* at = data ? GlobalLock(data) : nullptr;
  if (!at) return nullptr;
  const SIZE_T size = GlobalSize(data);
  const HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
  std::memcpy(GlobalLock(copy), at, size);
  GlobalUnlock(copy);
  GlobalUnlock(data);
  return copy;
}

// A packed 24-bit bottom-up DIB as the clipboard holds it, read by the test's
// own reckoning: the header as it is, and the pixels.
struct Dib {
  BITMAPINFOHEADER header{};
  core::Image image;
};

std::optional<Dib> ReadDib(const std::vector<std::uint8_t>& bytes) {
  Dib dib;
  if (bytes.size() < sizeof dib.header) return std::nullopt;
  std::memcpy(&dib.header, bytes.data(), sizeof dib.header);
  const BITMAPINFOHEADER& h = dib.header;
  if (h.biSize != sizeof h || h.biBitCount != 24 || h.biWidth <= 0 || h.biHeight <= 0) {
    return std::nullopt;
  }
  const std::size_t stride = (static_cast<std::size_t>(h.biWidth) * 3 + 3) & ~std::size_t{3};
  if (bytes.size() < sizeof h + stride * h.biHeight) return std::nullopt;
  dib.image = core::Image(h.biWidth, h.biHeight, 0);
  for (int y = 0; y < h.biHeight; ++y) {
    const std::uint8_t* in = bytes.data() + sizeof h + stride * (h.biHeight - 1 - y);
    for (int x = 0; x < h.biWidth; ++x, in += 3) dib.image.row(y)[x] = core::Rgb(in[2], in[1], in[0]);
  }
  return dib;
}

HWND MakeHiddenWindow() {
  return CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                         GetModuleHandleW(nullptr), nullptr);
}

// Opens the clipboard on a thread of its own, with a window of its own, and
// keeps it open for `holdMs` or until released; closes it again before the
// thread ends.
class ClipboardHolder {
 public:
  static constexpr DWORD kUntilReleased = INFINITE;

  explicit ClipboardHolder(DWORD holdMs) : release_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, holdMs, ready] {
      const HWND window = MakeHiddenWindow();
      const bool opened = OpenClipboard(window) != FALSE;
      opened_ = opened;
      SetEvent(ready);
      WaitForSingleObject(release_, holdMs);
      if (opened) CloseClipboard();
      DestroyWindow(window);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~ClipboardHolder() {
    Release();
    CloseHandle(release_);
  }
  // Ends the hold, if it lasts yet, and waits until the clipboard is closed.
  void Release() {
    SetEvent(release_);
    if (thread_.joinable()) thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  const HANDLE release_;
  std::thread thread_;
  std::atomic<bool> opened_{false};
};

// A clipboard manager: told of every change of the clipboard, it takes what
// another window put there the moment it can open the clipboard, and either
// publishes the picture again as its own, in every format or the bitmap
// alone, or lets it go, leaving a text of its own. Told either as a format listener on a thread of its own, whenever that
// thread comes to it, or as a clipboard viewer on the thread that copies:
// from within the copy's closing of the clipboard, before the copy can look.
class ClipboardManager {
 public:
  enum class Keeps { Republishes, RepublishesTheBitmapAlone, DropsThePicture };
  enum class Told { AsListenerOnItsOwnThread, AsViewerOnTheCopyingThread };

  ClipboardManager(Keeps keeps, Told told) : keeps_(keeps) {
    if (told == Told::AsViewerOnTheCopyingThread) {
      window_ = MakeWindow();
      // Told at once of the clipboard as it is: that is no take-over.
      ignoreNext_ = true;
      nextViewer_ = SetClipboardViewer(window_);
      ignoreNext_ = false;
      told_ = true;
      return;
    }
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      threadId_ = GetCurrentThreadId();
      const HWND window = MakeWindow();
      window_ = window;
      told_ = AddClipboardFormatListener(window) != FALSE;
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);  // the queue exists before `ready`
      SetEvent(ready);
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      RemoveClipboardFormatListener(window);
      DestroyWindow(window);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~ClipboardManager() {
    if (thread_.joinable()) {
      PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
      thread_.join();
    } else {
      ChangeClipboardChain(window_, nextViewer_);
      DestroyWindow(window_);
    }
  }
  bool told() const { return told_; }
  HWND window() const { return window_; }
  // Waits until it has taken the clipboard over `count` times in all.
  // Meanwhile the calling thread answers what is sent to its windows: the
  // manager tells the clipboard's earlier owner before it empties it.
  bool WaitForTakeOvers(int count) {
    const ULONGLONG until = GetTickCount64() + 5000;
    while (takeOvers_ < count && GetTickCount64() < until) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
      MSG msg;
      while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    }
    return takeOvers_ >= count;
  }

 private:
  HWND MakeWindow() {
    WNDCLASSW kind{};
    kind.lpfnWndProc = OnChange;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"clipboard_manager";
    RegisterClassW(&kind);
    const HWND window = CreateWindowExW(0, kind.lpszClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                        nullptr, kind.hInstance, nullptr);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return window;
  }

  static LRESULT CALLBACK OnChange(HWND window, UINT message, WPARAM w, LPARAM l) {
    auto* self = reinterpret_cast<ClipboardManager*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self) return DefWindowProcW(window, message, w, l);
    switch (message) {
      case WM_CLIPBOARDUPDATE:
      case WM_DRAWCLIPBOARD:
        if (message == WM_DRAWCLIPBOARD && self->nextViewer_) {
          SendMessageW(self->nextViewer_, message, w, l);
        }
        if (!self->ignoreNext_ && GetClipboardOwner() != window) self->TakeOver();
        return 0;
      case WM_CHANGECBCHAIN:
        if (reinterpret_cast<HWND>(w) == self->nextViewer_) {
          self->nextViewer_ = reinterpret_cast<HWND>(l);
        } else if (self->nextViewer_) {
          SendMessageW(self->nextViewer_, message, w, l);
        }
        return 0;
    }
    return DefWindowProcW(window, message, w, l);
  }

  void TakeOver() {
    bool opened = false;
    for (int attempt = 0; attempt < 100000 && !opened; ++attempt) {
      opened = OpenClipboard(window_) != FALSE;
    }
    if (!opened) return;
    const HANDLE bitmap = GetClipboardData(CF_BITMAP);
    const HANDLE copy = bitmap ? CopyImage(bitmap, IMAGE_BITMAP, 0, 0, 0) : nullptr;
    const HGLOBAL dib = CopyOfBlock(GetClipboardData(CF_DIB));
    const HGLOBAL png = CopyOfBlock(GetClipboardData(kPngFormat));
    EmptyClipboard();
    if (keeps_ != Keeps::DropsThePicture && copy) {
      SetClipboardData(CF_BITMAP, copy);
    } else if (copy) {
      DeleteObject(copy);
    }
    if (keeps_ == Keeps::Republishes && dib && png) {
      SetClipboardData(CF_DIB, dib);
      SetClipboardData(kPngFormat, png);
    } else {
      if (dib) GlobalFree(dib);
      if (png) GlobalFree(png);
    }
    if (keeps_ == Keeps::DropsThePicture) {
      const HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof(L"kept"));
      std::memcpy(GlobalLock(text), L"kept", sizeof(L"kept"));
      GlobalUnlock(text);
      SetClipboardData(CF_UNICODETEXT, text);
    }
    CloseClipboard();
    ++takeOvers_;
  }

  const Keeps keeps_;
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<HWND> window_{nullptr};
  HWND nextViewer_ = nullptr;
  bool ignoreNext_ = false;
  std::atomic<bool> told_{false};
  std::atomic<int> takeOvers_{0};
};

// A window on a thread of its own that answers whatever is sent to it at
// once. Windows tells a clipboard's earlier owner that it is emptied without
// waiting for the answer; Wine waits for it, and this window answers at once.
class AnsweringWindow {
 public:
  AnsweringWindow() {
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, ready] {
      threadId_ = GetCurrentThreadId();
      window_ = MakeHiddenWindow();
      MSG msg;
      PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE);
      SetEvent(ready);
      while (GetMessageW(&msg, nullptr, 0, 0) > 0) DispatchMessageW(&msg);
      DestroyWindow(window_);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~AnsweringWindow() {
    PostThreadMessageW(threadId_, WM_QUIT, 0, 0);
    thread_.join();
  }
  HWND get() const { return window_; }

 private:
  std::thread thread_;
  std::atomic<DWORD> threadId_{0};
  std::atomic<HWND> window_{nullptr};
};

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(owner_, nullptr); }
  void TearDown() override {
    SetClipboardOpenBudget({});
    if (OpenClipboard(owner_)) {
      EmptyClipboard();
      CloseClipboard();
    }
    DestroyWindow(owner_);
  }

  // Replaces the clipboard's content with a text.
  void PutText(const std::wstring& text) {
    ASSERT_TRUE(OpenClipboard(owner_));
    EmptyClipboard();
    const SIZE_T size = (text.size() + 1) * sizeof(wchar_t);
    const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(GlobalLock(block), text.c_str(), size);
    GlobalUnlock(block);
    const bool set = SetClipboardData(CF_UNICODETEXT, block) != nullptr;
    CloseClipboard();
    ASSERT_TRUE(set);
  }

  static std::optional<std::wstring> ClipboardText() {
    if (!OpenClipboard(nullptr)) return std::nullopt;
    std::optional<std::wstring> text;
    if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
      text = static_cast<const wchar_t*>(GlobalLock(data));
      GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
  }

  // The clipboard's bitmap read back pixel by pixel; empty when there is none.
  static core::Image ClipboardBitmap() {
    if (!OpenClipboard(nullptr)) return {};
    core::Image image;
    if (const HANDLE data = GetClipboardData(CF_BITMAP)) image = wt::ReadBitmap(static_cast<HBITMAP>(data));
    CloseClipboard();
    return image;
  }

  // The bytes the clipboard holds in `format`; empty when there are none.
  static std::vector<std::uint8_t> ClipboardBytes(UINT format) {
    if (!OpenClipboard(nullptr)) return {};
    std::vector<std::uint8_t> bytes = OpenClipboardBytes(format);
    CloseClipboard();
    return bytes;
  }

  // Which of the picture's formats the clipboard offers, as "bitmap dib png".
  static std::string PictureFormats() {
    std::string formats;
    const auto add = [&](UINT format, const char* name) {
      if (IsClipboardFormatAvailable(format)) formats += formats.empty() ? name : std::string(" ") + name;
    };
    add(CF_BITMAP, "bitmap");
    add(CF_DIB, "dib");
    add(kPngFormat, "png");
    return formats;
  }

  // Each of the three formats holds `picture`; the DIB is 24-bit, BI_RGB and
  // states the screen's resolution.
  void ExpectPictureInEveryFormat(const core::Image& picture) {
    EXPECT_EQ(PictureFormats(), "bitmap dib png");
    EXPECT_EQ(wt::FirstDifference(ClipboardBitmap(), picture), "same") << "bitmap";
    const std::optional<Dib> dib = ReadDib(ClipboardBytes(CF_DIB));
    ASSERT_TRUE(dib) << "no 24-bit DIB";
    EXPECT_EQ(dib->header.biCompression, static_cast<DWORD>(BI_RGB));
    EXPECT_EQ(dib->header.biPlanes, 1);
    EXPECT_EQ(dib->header.biClrUsed, 0u);
    const int resolution = PelsPerMeter(rt::ScreenDpi(owner_));
    EXPECT_EQ(dib->header.biXPelsPerMeter, resolution);
    EXPECT_EQ(dib->header.biYPelsPerMeter, resolution);
    EXPECT_EQ(wt::FirstDifference(dib->image, picture), "same") << "DIB";
    const std::optional<wt::PngPicture> png = wt::ReadPng(ClipboardBytes(kPngFormat));
    ASSERT_TRUE(png) << "no 8-bit RGB PNG that the test's reader takes";
    EXPECT_EQ(wt::FirstDifference(png->image, picture), "same") << "PNG";
  }

  HWND owner_ = MakeHiddenWindow();
};

TEST(PngBytes, EveryPixelComesBackFromAReaderOfItsOwn) {
  // Noise that no filter predicts: the encoder's every kind of block and
  // filter, and rows of every length a piece of rows can end at.
  core::Image noise(701, 389, 0);
  std::uint32_t state = 12345;
  for (core::Pixel& p : noise.pixels) {
    state = state * 1664525u + 1013904223u;
    p = (state >> 8) & 0x00FFFFFFu;
  }
  for (int y = 100; y < 200; ++y) {
    for (int x = 0; x < noise.width; ++x) noise.row(y)[x] = core::Rgb(9, 200, 31);  // runs to repeat
  }
  const struct {
    const char* what;
    const core::Image& image;
    core::Rect area;
  } kCases[] = {
      {"one pixel", wt::Numbered(1, 1), {0, 0, 1, 1}},
      {"each row length up to 5", wt::Numbered(5, 4), {0, 0, 5, 4}},
      {"a part inside", wt::Numbered(6, 6), {1, 2, 3, 4}},
      {"a part over the edge", wt::Numbered(6, 6), {4, 4, 9, 9}},
      {"noise and runs", noise, noise.bounds()},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::uint8_t> bytes = rt::PngBytes(c.image, c.area, 120);
    const std::optional<wt::PngPicture> png = wt::ReadPng(bytes);
    ASSERT_TRUE(png);
    EXPECT_EQ(wt::FirstDifference(png->image, core::CutOutPixels(c.image, c.area)), "same");
    EXPECT_EQ(png->pixelsPerMetre, std::optional<std::uint32_t>(PelsPerMeter(120)));
  }
  EXPECT_LT(rt::PngBytes(noise, {0, 100, 701, 100}).size(), 701u * 100 * 3 / 20)
      << "a row repeated is compressed";
  EXPECT_TRUE(rt::PngBytes(noise, {0, 0, 0, 5}).empty());
  EXPECT_TRUE(rt::PngBytes(noise, {800, 0, 5, 5}).empty());
}

TEST(PelsPerMeter, TheScreensDotsPerInchInPixelsPerMetre) {
  const struct {
    unsigned dpi;
    int pelsPerMeter;
  } kCases[] = {{96, 3780}, {120, 4724}, {144, 5669}, {192, 7559}, {72, 2835}};
  for (const auto& c : kCases) EXPECT_EQ(PelsPerMeter(c.dpi), c.pelsPerMeter) << c.dpi;
}

TEST_F(ClipboardTest, APictureArrivesInThreeFormatsWithEveryPixelOwnedByTheGivenWindow) {
  for (int width = 1; width <= 5; ++width) {  // every way a row can be filled up to 4 bytes
    SCOPED_TRACE(width);
    const core::Image picture = wt::Numbered(width, 3);
    PutText(L"earlier");
    ASSERT_TRUE(CopyPicture(picture, owner_));
    EXPECT_EQ(GetClipboardOwner(), owner_);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "earlier content is replaced";
    ExpectPictureInEveryFormat(picture);
  }
}

TEST_F(ClipboardTest, WhatIsNoPictureIsRefusedAndTheEarlierContentStays) {
  const std::string garbage = "not a picture";
  const std::span<const std::uint8_t> garbageBytes{
      reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()};
  const core::Image picture = wt::Numbered(4, 3);
  const core::PictureBytes bytes = core::MakePictureBytes(picture);
  const std::vector<std::uint8_t> png = rt::PngBytes(picture, picture.bounds());
  const struct {
    const char* what;
    std::span<const std::uint8_t> bytes;
    std::span<const std::uint8_t> png;
  } kCases[] = {
      {"no bytes", {}, png},
      {"garbage", garbageBytes, png},
      {"no PNG", bytes, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    PutText(L"earlier");
    EXPECT_FALSE(SetClipboardPicture(c.bytes, c.png, {owner_}));
    EXPECT_EQ(ClipboardText(), L"earlier");
    EXPECT_EQ(PictureFormats(), "");
  }
  for (const auto& c : {kCases[0], kCases[1]}) EXPECT_EQ(PictureBytesToBitmap(c.bytes, 0, 0), nullptr);
}

TEST_F(ClipboardTest, TheLoadedBitmapBelongsToTheCallerAndOutlivesTheLoader) {
  const core::Image picture = wt::Numbered(5, 3);
  const HBITMAP bitmap = PictureBytesToBitmap(core::MakePictureBytes(picture), 0, 0);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap, sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 5);
  EXPECT_EQ(info.bmHeight, 3);
  EXPECT_EQ(wt::FirstDifference(wt::ReadBitmap(bitmap), picture), "same");
  EXPECT_TRUE(DeleteObject(bitmap));
}

TEST_F(ClipboardTest, TheLoadedBitmapTakesTheSizeAskedFor) {
  const HBITMAP bitmap = PictureBytesToBitmap(core::MakePictureBytes(wt::Numbered(5, 3)), 10, 6);
  ASSERT_NE(bitmap, nullptr);
  BITMAP info{};
  ASSERT_TRUE(GetObjectW(bitmap, sizeof(info), &info));
  EXPECT_EQ(info.bmWidth, 10);
  EXPECT_EQ(info.bmHeight, 6);
  DeleteObject(bitmap);
}

// A copy counts when the picture is on the clipboard in all three formats
// once the copy is done, whoever owns it then: a clipboard manager that takes
// it over and publishes it again, before the copy looks or at any moment
// after, leaves a success; one that lets the picture or a part of it go
// before the copy looks leaves a failure. Many rounds: a manager on a thread
// of its own comes in at a different moment in each. The window the copy is
// made with is on the copying thread, or answers at once on a thread of its
// own: Windows does not wait for the earlier owner's answer as a manager
// empties the clipboard, Wine does.
TEST_F(ClipboardTest, ACopyCountsWhenThePictureIsThereWhoeverOwnsTheClipboardThen) {
  using Keeps = ClipboardManager::Keeps;
  using Told = ClipboardManager::Told;
  const struct {
    const char* what;
    Keeps keeps;
    Told told;
    bool ownerOnTheCopyingThread;
    int rounds;
    bool copied;
  } kCases[] = {
      {"a listener on its own thread publishes it again", Keeps::Republishes,
       Told::AsListenerOnItsOwnThread, false, 30, true},
      {"a listener publishes it again, the earlier owner on the copying thread",
       Keeps::Republishes, Told::AsListenerOnItsOwnThread, true, 30, true},
      {"a viewer publishes it again before the copy looks", Keeps::Republishes,
       Told::AsViewerOnTheCopyingThread, false, 3, true},
      {"a viewer keeps the bitmap alone before the copy looks", Keeps::RepublishesTheBitmapAlone,
       Told::AsViewerOnTheCopyingThread, false, 3, false},
      {"a viewer lets the picture go before the copy looks", Keeps::DropsThePicture,
       Told::AsViewerOnTheCopyingThread, false, 3, false},
  };
  const core::Image picture = wt::Numbered(4, 3);
  const core::PictureBytes bytes = core::MakePictureBytes(picture);
  const std::vector<std::uint8_t> png = rt::PngBytes(picture, picture.bounds());
  DeleteObject(PictureBytesToBitmap(bytes, 0, 0));  // the loader is ready
  const AnsweringWindow answering;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const HWND owner = c.ownerOnTheCopyingThread ? owner_ : answering.get();
    ClipboardManager manager(c.keeps, c.told);
    ASSERT_TRUE(manager.told());
    for (int round = 1; round <= c.rounds && !HasFailure(); ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(SetClipboardPicture(bytes, png, {owner}), c.copied);
      ASSERT_TRUE(manager.WaitForTakeOvers(round));
      EXPECT_EQ(GetClipboardOwner(), manager.window());
      if (c.copied) {
        ExpectPictureInEveryFormat(picture);
      } else if (c.keeps == Keeps::DropsThePicture) {
        EXPECT_EQ(PictureFormats(), "");
        EXPECT_EQ(ClipboardText(), L"kept");
      }
    }
  }
}

// Held for a fraction of a second against a budget of more than ten.
TEST_F(ClipboardTest, AClipboardBusyForAMomentIsWaitedFor) {
  SetClipboardOpenBudget({.attempts = 1000, .retryMs = 10});
  const core::Image picture = wt::Numbered(4, 3);
  const core::PictureBytes bytes = core::MakePictureBytes(picture);
  const std::vector<std::uint8_t> png = rt::PngBytes(picture, picture.bounds());
  DeleteObject(PictureBytesToBitmap(bytes, 0, 0));  // the loader is ready: the copy opens at once
  PutText(L"earlier");
  ClipboardHolder holder(300);
  ASSERT_TRUE(holder.opened());
  EXPECT_TRUE(SetClipboardPicture(bytes, png, {owner_}));
  holder.Release();
  ExpectPictureInEveryFormat(picture);
}

// Held until the copy has given up, with the program's own budget: the copy
// fails, and none of the picture's formats is on the clipboard.
TEST_F(ClipboardTest, AClipboardBusyForLongIsGivenUpAndTheEarlierContentStays) {
  PutText(L"earlier");
  ClipboardHolder holder(ClipboardHolder::kUntilReleased);
  ASSERT_TRUE(holder.opened());
  EXPECT_FALSE(CopyPicture(wt::Numbered(4, 3), owner_));
  holder.Release();
  EXPECT_EQ(ClipboardText(), L"earlier");
  EXPECT_EQ(PictureFormats(), "");
}

}  // namespace
