#include "output/clipboard.h"

#include <windows.h>
#include <ole2.h>
#include <olectl.h>

#include <cstring>

#include "output/cut_out.h"
#include "runtime/handles.h"
#include "runtime/png_encoder.h"
#include "runtime/program.h"

namespace {

constexpr wchar_t kPictureInterface[] = L"{7BF80980-BF32-101A-8BBB-00AA00300CAB}";
constexpr wchar_t kClipboardMessage[] = L"文件已保存至剪贴板";

// Another program may hold the clipboard for a moment; wait a little, never long.
ClipboardOpenBudget openBudget;

// Waits `ms`, answering what other threads send to this one meanwhile: a
// program that takes the clipboard over tells its earlier owner, this
// program's window, before it goes on, and under Wine it waits for the
// answer (for seconds) while it holds the clipboard open.
void WaitAnswering(DWORD ms) {
  const ULONGLONG until = GetTickCount64() + ms;
  for (ULONGLONG now = GetTickCount64(); now < until; now = GetTickCount64()) {
    MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>(until - now), QS_SENDMESSAGE, 0);
    MSG message;
    PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
  }
}

bool OpenClipboardFor(HWND owner) {
  for (int attempt = 0; attempt < openBudget.attempts; ++attempt) {
    if (OpenClipboard(owner)) return true;
    WaitAnswering(openBudget.retryMs);
  }
  return false;
}

bool PictureFormatsAvailable(UINT pngFormat) {
  return IsClipboardFormatAvailable(CF_BITMAP) && IsClipboardFormatAvailable(CF_DIB) &&
         IsClipboardFormatAvailable(pngFormat);
}

// Whether the picture is on the clipboard in each of its formats, asked with
// the clipboard open: then another program that takes it over is either done
// or not yet begun, never halfway, between emptying it and publishing again.
// Asked without opening when another program holds it open too long.
bool PictureOnClipboard(HWND owner, UINT pngFormat) {
  if (!OpenClipboardFor(owner)) return PictureFormatsAvailable(pngFormat);
  const bool there = PictureFormatsAvailable(pngFormat);
  CloseClipboard();
  return there;
}

constexpr std::size_t kFileHeaderSize = 14;

// The picture bytes as a packed device-independent bitmap: the same info
// header and rows without the file header, its resolution that of the
// screen. None when the bytes are not the program's own 24-bit picture.
HGLOBAL DibOf(std::span<const std::uint8_t> bytes, int pelsPerMeter) {
  if (bytes.size() < kFileHeaderSize + sizeof(BITMAPINFOHEADER) || bytes[0] != 'B' ||
      bytes[1] != 'M') {
    return nullptr;
  }
  BITMAPINFOHEADER info;
  std::memcpy(&info, bytes.data() + kFileHeaderSize, sizeof info);
  if (info.biSize != sizeof info || info.biBitCount != 24 || info.biCompression != BI_RGB ||
      info.biClrUsed != 0) {
    return nullptr;
  }
  info.biXPelsPerMeter = pelsPerMeter;
  info.biYPelsPerMeter = pelsPerMeter;
  const std::size_t size = bytes.size() - kFileHeaderSize;
  rt::GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, size));
  if (!block) return nullptr;
  {
    const rt::GlobalLockGuard memory(block.get());
    if (!memory.get()) return nullptr;
    auto* out = static_cast<std::uint8_t*>(memory.get());
    std::memcpy(out, &info, sizeof info);
    std::memcpy(out + sizeof info, bytes.data() + kFileHeaderSize + sizeof info,
                size - sizeof info);
  }
  return block.release();
}

HGLOBAL BlockOf(std::span<const std::uint8_t> bytes) {
  rt::GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, bytes.size()));
  if (!block) return nullptr;
  {
    const rt::GlobalLockGuard memory(block.get());
    if (!memory.get()) return nullptr;
    std::memcpy(memory.get(), bytes.data(), bytes.size());
  }
  return block.release();
}

// Hands `data` to the open clipboard in `format`; once accepted it is the
// system's, and the wrapper lets it go.
template <class Handle>
bool HandOver(UINT format, Handle& data) {
  if (!SetClipboardData(format, data.get())) return false;
  data.release();
  return true;
}

}  // namespace

void SetClipboardOpenBudget(ClipboardOpenBudget budget) { openBudget = budget; }

HBITMAP PictureBytesToBitmap(std::span<const std::uint8_t> bytes, int width, int height) {
  if (bytes.empty()) return nullptr;
  rt::EnsureOle();
  const SIZE_T n = bytes.size();
  rt::GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, n));
  if (!block) return nullptr;
  {
    const rt::GlobalLockGuard memory(block.get());
    if (!memory.get()) return nullptr;
    RtlMoveMemory(memory.get(), bytes.data(), n);
  }

  // The stream does not free the block: it is freed here, after the stream.
  rt::ComRef<IStream> stream;
  if (CreateStreamOnHGlobal(block.get(), FALSE, stream.put()) != S_OK) return nullptr;
  IID pictureInterface{};
  if (CLSIDFromString(kPictureInterface, &pictureInterface) != S_OK) return nullptr;
  rt::ComRef<IPicture> picture;
  if (OleLoadPicture(stream.get(), static_cast<LONG>(n), TRUE, pictureInterface,
                     reinterpret_cast<void**>(picture.put())) != S_OK) {
    return nullptr;
  }
  OLE_HANDLE handle = 0;
  if (picture->get_Handle(&handle) != S_OK) return nullptr;
  // A new bitmap, always: without LR_COPYRETURNORG, CopyImage never hands back
  // the picture's own bitmap, which the picture deletes when it is released.
  return static_cast<HBITMAP>(CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)),
                                        IMAGE_BITMAP, width, height, 0));
}

int PelsPerMeter(unsigned dpi) {
  // An inch is 0.0254 m; rounded to the nearest whole pixel.
  return static_cast<int>((std::uint64_t{dpi} * 10000 + 127) / 254);
}

bool SetClipboardPicture(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> png,
                         rt::NativeHandle owner) {
  if (bytes.empty() || png.empty()) return false;
  // Everything is made before the clipboard is opened: it is held open only
  // for the handing over.
  const UINT pngFormat = RegisterClipboardFormatW(kPngClipboardFormat);
  if (!pngFormat) return false;
  rt::GdiBitmap bitmap(PictureBytesToBitmap(bytes, 0, 0));
  if (!bitmap) return false;
  rt::GlobalBlock dib(DibOf(bytes, PelsPerMeter(rt::ScreenDpi(owner.value))));
  rt::GlobalBlock pngBlock(BlockOf(png));
  if (!dib || !pngBlock) return false;
  // Opened with a window of the program's own: EmptyClipboard then makes it
  // the owner, without which SetClipboardData may fail.
  if (!OpenClipboardFor(owner.value)) return false;
  const bool handedOver = EmptyClipboard() && HandOver(CF_BITMAP, bitmap) &&
                          HandOver(CF_DIB, dib) && HandOver(pngFormat, pngBlock);
  // A part of the picture is no copy: what was accepted goes again (the
  // system frees it), and the clipboard is left empty.
  if (!handedOver) EmptyClipboard();
  CloseClipboard();
  // What another program would find now. A clipboard that let the picture go
  // again at once (a bridge to another window system that lost it, say)
  // holds no copy worth announcing; one that a clipboard manager took over
  // and published again as its own holds the picture all the same.
  return handedOver && PictureOnClipboard(owner.value, pngFormat);
}

Outcome CopyPictureToClipboard(const rt::DrawPanel& cutOut, rt::NativeHandle owner) {
  const bool copied = SetClipboardPicture(cutOut.GetPicture(), CutOutPng(cutOut), owner);
  if (!copied) return {OutcomeKind::CopyFailed, L""};
  return {OutcomeKind::Copied, kClipboardMessage};
}

bool SetClipboardText(std::wstring_view text, rt::NativeHandle owner) {
  rt::GlobalBlock block(GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t)));
  if (!block) return false;
  {
    const rt::GlobalLockGuard memory(block.get());
    if (!memory.get()) return false;
    wchar_t* out = static_cast<wchar_t*>(memory.get());
    text.copy(out, text.size());
    out[text.size()] = L'\0';
  }
  if (!OpenClipboardFor(owner.value)) return false;
  bool handedOver = false;
  if (EmptyClipboard() && SetClipboardData(CF_UNICODETEXT, block.get())) {
    block.release();  // the system owns it now
    handedOver = true;
  }
  CloseClipboard();
  return handedOver && IsClipboardFormatAvailable(CF_UNICODETEXT);
}

Outcome CopyColourToClipboard(const std::wstring& colourText, rt::NativeHandle owner) {
  if (SetClipboardText(colourText, owner)) return {OutcomeKind::ColourCopied, colourText};
  return {OutcomeKind::ColourCopyFailed, L""};
}
