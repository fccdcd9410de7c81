#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/outcome.h"
#include "runtime/units.h"

struct HBITMAP__;

// Puts the whole of `cutOut`'s kept image on the clipboard as a bitmap, a
// device-independent bitmap and a PNG, the clipboard opened with `owner`:
// Copied with the clipboard message, or CopyFailed.
Outcome CopyPictureToClipboard(const rt::DrawPanel& cutOut, rt::NativeHandle owner);

// Puts `colourText` on the clipboard as text: ColourCopied with that text, or ColourCopyFailed.
Outcome CopyColourToClipboard(const std::wstring& colourText, rt::NativeHandle owner);

// Puts `text` on the clipboard as Unicode text, replacing all earlier content;
// true when the text is there after the clipboard was closed.
bool SetClipboardText(std::wstring_view text, rt::NativeHandle owner);

// The name of the registered clipboard format that holds a PNG file image.
inline constexpr wchar_t kPngClipboardFormat[] = L"PNG";

// Puts the picture on the clipboard in three formats at once, replacing all
// earlier content: the bitmap format (loaded from `pictureBytes` by the
// system's picture loader), a 24-bit device-independent bitmap of the same
// bytes that carries the screen's resolution, and `pngBytes` (the same
// picture) in the format "PNG". `owner` is the window the clipboard is opened
// with. All or nothing: when the clipboard refuses any of them, none stays
// on it. True when the clipboard accepted all three and, looked at once it is
// closed, all three are on it, whoever owns it then (a clipboard manager may
// have taken the picture over and published it again).
bool SetClipboardPicture(std::span<const std::uint8_t> pictureBytes,
                         std::span<const std::uint8_t> pngBytes, rt::NativeHandle owner);

// Pixels per metre of a screen at `dpi` dots per inch, as a device-independent
// bitmap states its resolution: 3780 at 96.
int PelsPerMeter(unsigned dpi);

// How long a copy waits for a clipboard that another program holds open:
// `attempts` tries to open it, `retryMs` apart. The program keeps the default;
// a test sets a budget far from the time it holds the clipboard for.
struct ClipboardOpenBudget {
  int attempts = 50;
  unsigned retryMs = 10;
};
void SetClipboardOpenBudget(ClipboardOpenBudget budget);

// A new bitmap loaded from picture bytes by the system's picture loader, at
// width x height (0, 0: the picture's own size); owned by the caller.
HBITMAP__* PictureBytesToBitmap(std::span<const std::uint8_t> pictureBytes, int width, int height);
