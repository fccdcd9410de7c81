#include "output/clipboard.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <algorithm>
#include <utility>

#include "runtime/handles.h"
#include "runtime/program.h"

namespace {

constexpr wchar_t kPictureInterface[] = L"{7BF80980-BF32-101A-8BBB-00AA00300CAB}";
constexpr wchar_t kClipboardMessage[] = L"文件已保存至剪贴板";

// Another program may hold the clipboard for a moment; wait a little, never long.
ClipboardOpenBudget openBudget;

bool OpenClipboardFor(HWND owner) {
  for (int attempt = 0; attempt < openBudget.attempts; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(openBudget.retryMs);
  }
  return false;
}

}  // namespace

void SetClipboardOpenBudget(ClipboardOpenBudget budget) { openBudget = budget; }

namespace {

// The picture handed out `size` bytes in pieces, loaded by the system's
// picture loader into a new bitmap of width x height (0, 0: its own size).
// Each of the program's buffers goes as soon as the system holds what it
// needs of it: the block of picture bytes once the loader has read it, the
// loaded picture once its bitmap is copied.
template <class Pieces>
HBITMAP LoadBitmap(std::size_t size, Pieces&& pieces, int width, int height) {
  if (size == 0) return nullptr;
  rt::EnsureOle();
  rt::ComRef<IPicture> picture;
  {
    rt::GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, size));
    if (!block) return nullptr;
    {
      const rt::GlobalLockGuard memory(block.get());
      if (!memory.get()) return nullptr;
      auto* at = static_cast<std::uint8_t*>(memory.get());
      std::size_t filled = 0;
      for (std::span<const std::uint8_t> piece = pieces(); !piece.empty() && filled < size;
           piece = pieces()) {
        const std::size_t n = std::min(piece.size(), size - filled);
        RtlMoveMemory(at + filled, piece.data(), n);
        filled += n;
      }
      if (filled < size) RtlZeroMemory(at + filled, size - filled);
    }
    // The stream does not free the block: it is freed here, after the stream.
    rt::ComRef<IStream> stream;
    if (CreateStreamOnHGlobal(block.get(), FALSE, stream.put()) != S_OK) return nullptr;
    IID pictureInterface{};
    if (CLSIDFromString(kPictureInterface, &pictureInterface) != S_OK) return nullptr;
    if (OleLoadPicture(stream.get(), static_cast<LONG>(size), TRUE, pictureInterface,
                       reinterpret_cast<void**>(picture.put())) != S_OK) {
      return nullptr;
    }
  }
  OLE_HANDLE handle = 0;
  if (picture->get_Handle(&handle) != S_OK) return nullptr;
  // A new bitmap, always: without LR_COPYRETURNORG, CopyImage never hands back
  // the picture's own bitmap, which the picture deletes when it is released.
  return static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)),
                                        IMAGE_BITMAP, width, height, 0));
}

bool PutOnClipboard(rt::GdiBitmap bitmap, rt::NativeHandle owner) {
  if (!bitmap) return false;
  // Opened with a window of the program's own: EmptyClipboard then makes it
  // the owner, without which SetClipboardData may fail.
  if (!OpenClipboardFor(owner.value)) return false;
  bool handedOver = false;
  if (EmptyClipboard() && SetClipboardData(CF_BITMAP, bitmap.get())) {
    bitmap.release();  // the system owns it now
    handedOver = true;
  }
  CloseClipboard();
  // What another program would find now: a clipboard that let the bitmap go
  // again at once (a bridge to another window system that lost it, say)
  // holds no copy worth announcing.
  return handedOver && GetClipboardOwner() == owner.value && IsClipboardFormatAvailable(CF_BITMAP);
}

}  // namespace

HBITMAP PictureBytesToBitmap(std::span<const std::uint8_t> bytes, int width, int height) {
  bool given = false;
  return LoadBitmap(
      bytes.size(),
      [&] { return std::exchange(given, true) ? std::span<const std::uint8_t>{} : bytes; }, width,
      height);
}

bool SetClipboardPicture(std::span<const std::uint8_t> bytes, rt::NativeHandle owner) {
  if (bytes.empty()) return false;
  return PutOnClipboard(rt::GdiBitmap(PictureBytesToBitmap(bytes, 0, 0)), owner);
}

bool SetClipboardPicture(const core::KeptImage& picture, rt::NativeHandle owner) {
  // Its bytes go straight into the block the loader reads, a piece at a time:
  // no whole copy of them besides.
  core::PictureByteStream stream = picture.PictureStream();
  return PutOnClipboard(rt::GdiBitmap(LoadBitmap(stream.size(), [&] { return stream.Next(); }, 0, 0)),
                        owner);
}

Outcome CopyPictureToClipboard(const rt::DrawPanel& cutOut, rt::NativeHandle owner) {
  const bool copied = SetClipboardPicture(cutOut.kept(), owner);
  if (!copied) return {OutcomeKind::CopyFailed, L""};
  return {OutcomeKind::Copied, kClipboardMessage};
}
