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
// keeps it open for a while; closes it again before the thread ends.
class ClipboardHolder {
 public:
  explicit ClipboardHolder(DWORD holdMs) {
    const HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    thread_ = std::thread([this, holdMs, ready] {
      const HWND window = MakeHiddenWindow();
      const bool opened = OpenClipboard(window) != FALSE;
      opened_ = opened;
      SetEvent(ready);
      Sleep(holdMs);
      if (opened) CloseClipboard();
      DestroyWindow(window);
    });
    WaitForSingleObject(ready, INFINITE);
    CloseHandle(ready);
  }
  ~ClipboardHolder() { Release(); }
  // Waits until the clipboard is closed again.
  void Release() {
    if (thread_.joinable()) thread_.join();
  }
  bool opened() const { return opened_; }

 private:
  std::thread thread_;
  std::atomic<bool> opened_{false};
};

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_NE(owner_, nullptr); }
  void TearDown() override {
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

TEST_F(ClipboardTest, AClipboardBusyForAMomentIsWaitedFor) {
  const core::Image picture = wt::Numbered(4, 3);
  PutText(L"earlier");
  ClipboardHolder holder(100);
  ASSERT_TRUE(holder.opened());
  EXPECT_TRUE(SetClipboardPicture(core::MakePictureBytes(picture), {owner_}));
  holder.Release();
  EXPECT_EQ(wt::FirstDifference(ClipboardBitmap(), picture), "same");
}

TEST_F(ClipboardTest, AClipboardBusyForLongIsGivenUpAndTheEarlierContentStays) {
  PutText(L"earlier");
  ClipboardHolder holder(1500);
  ASSERT_TRUE(holder.opened());
  EXPECT_FALSE(SetClipboardPicture(core::MakePictureBytes(wt::Numbered(4, 3)), {owner_}));
  holder.Release();
  EXPECT_EQ(ClipboardText(), L"earlier");
}

}  // namespace
