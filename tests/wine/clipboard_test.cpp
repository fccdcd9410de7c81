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
