// The clipboard transfer under Wine: picture bytes to a bitmap through the
// system's picture loader, onto the clipboard, and what happens when the
// clipboard is busy or the bytes are no picture.
#include "output/clipboard.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "core/picture_bytes.h"
#include "tests/wine/win_test_support.h"

namespace {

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
// publishes the bitmap again as its own or lets it go, leaving a text of its
// own. Told either as a format listener on a thread of its own, whenever that
// thread comes to it, or as a clipboard viewer on the thread that copies:
// from within the copy's closing of the clipboard, before the copy can look.
class ClipboardManager {
 public:
  enum class Keeps { Republishes, DropsTheBitmap };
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
    EmptyClipboard();
    if (keeps_ == Keeps::Republishes && copy) {
      SetClipboardData(CF_BITMAP, copy);
    } else {
      if (copy) DeleteObject(copy);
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

  HWND owner_ = MakeHiddenWindow();
};

TEST_F(ClipboardTest, APictureArrivesAsABitmapWithEveryPixelOwnedByTheGivenWindow) {
  for (int width = 1; width <= 5; ++width) {  // every way a row can be filled up to 4 bytes
    SCOPED_TRACE(width);
    const core::Image picture = wt::Numbered(width, 3);
    PutText(L"earlier");
    ASSERT_TRUE(SetClipboardPicture(core::MakePictureBytes(picture), {owner_}));
    EXPECT_EQ(GetClipboardOwner(), owner_);
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_UNICODETEXT)) << "earlier content is replaced";
    EXPECT_EQ(wt::FirstDifference(ClipboardBitmap(), picture), "same");
  }
}

TEST_F(ClipboardTest, WhatIsNoPictureIsRefusedAndTheEarlierContentStays) {
  const std::string garbage = "not a picture";
  const struct {
    const char* what;
    std::span<const std::uint8_t> bytes;
  } kCases[] = {
      {"no bytes", {}},
      {"garbage", {reinterpret_cast<const std::uint8_t*>(garbage.data()), garbage.size()}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    PutText(L"earlier");
    EXPECT_FALSE(SetClipboardPicture(c.bytes, {owner_}));
    EXPECT_EQ(ClipboardText(), L"earlier");
    EXPECT_EQ(PictureBytesToBitmap(c.bytes, 0, 0), nullptr);
  }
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

// A copy counts when the picture is on the clipboard once the copy is done,
// whoever owns it then: a clipboard manager that takes it over and publishes
// it again, before the copy looks or at any moment after, leaves a success;
// one that lets the bitmap go before the copy looks leaves a failure. Many
// rounds: a manager on a thread of its own comes in at a different moment in
// each. The window the copy is made with is on the copying thread, or answers
// at once on a thread of its own: Windows does not wait for the earlier
// owner's answer as a manager empties the clipboard, Wine does.
TEST_F(ClipboardTest, ACopyCountsWhenTheBitmapIsThereWhoeverOwnsTheClipboardThen) {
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
      {"a viewer lets the bitmap go before the copy looks", Keeps::DropsTheBitmap,
       Told::AsViewerOnTheCopyingThread, false, 3, false},
  };
  const core::Image picture = wt::Numbered(4, 3);
  const core::PictureBytes bytes = core::MakePictureBytes(picture);
  DeleteObject(PictureBytesToBitmap(bytes, 0, 0));  // the loader is ready
  const AnsweringWindow answering;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const HWND owner = c.ownerOnTheCopyingThread ? owner_ : answering.get();
    ClipboardManager manager(c.keeps, c.told);
    ASSERT_TRUE(manager.told());
    for (int round = 1; round <= c.rounds && !HasFailure(); ++round) {
      SCOPED_TRACE(round);
      EXPECT_EQ(SetClipboardPicture(bytes, {owner}), c.copied);
      ASSERT_TRUE(manager.WaitForTakeOvers(round));
      EXPECT_EQ(GetClipboardOwner(), manager.window());
      if (c.copied) {
        EXPECT_EQ(wt::FirstDifference(ClipboardBitmap(), picture), "same");
      } else {
        EXPECT_TRUE(ClipboardBitmap().empty());
        EXPECT_EQ(ClipboardText(), L"kept");
      }
    }
  }
}

// Held for a fraction of a second against a budget of more than ten.
TEST_F(ClipboardTest, AClipboardBusyForAMomentIsWaitedFor) {
  SetClipboardOpenBudget({.attempts = 1000, .retryMs = 10});
  const core::PictureBytes bytes = core::MakePictureBytes(wt::Numbered(4, 3));
  DeleteObject(PictureBytesToBitmap(bytes, 0, 0));  // the loader is ready: the copy opens at once
  PutText(L"earlier");
  ClipboardHolder holder(300);
  ASSERT_TRUE(holder.opened());
  EXPECT_TRUE(SetClipboardPicture(bytes, {owner_}));
  holder.Release();
  EXPECT_EQ(wt::FirstDifference(ClipboardBitmap(), wt::Numbered(4, 3)), "same");
}

// Held until the copy has given up, with the program's own budget.
TEST_F(ClipboardTest, AClipboardBusyForLongIsGivenUpAndTheEarlierContentStays) {
  PutText(L"earlier");
  ClipboardHolder holder(ClipboardHolder::kUntilReleased);
  ASSERT_TRUE(holder.opened());
  EXPECT_FALSE(SetClipboardPicture(core::MakePictureBytes(wt::Numbered(4, 3)), {owner_}));
  holder.Release();
  EXPECT_EQ(ClipboardText(), L"earlier");
}

}  // namespace
