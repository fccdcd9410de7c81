#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "output/outcome.h"
#include "runtime/units.h"

struct HBITMAP__;

// Puts the whole of `cutOut`'s kept image on the clipboard as a bitmap, the
// clipboard opened with `owner`: Copied with the clipboard message, or CopyFailed.
Outcome CopyPictureToClipboard(const rt::DrawPanel& cutOut, rt::NativeHandle owner);

// Puts `colourText` on the clipboard as text: ColourCopied with that text, or ColourCopyFailed.
Outcome CopyColourToClipboard(const std::wstring& colourText, rt::NativeHandle owner);

// Puts `text` on the clipboard as Unicode text, replacing all earlier content;
// true when the text is there after the clipboard was closed.
bool SetClipboardText(std::wstring_view text, rt::NativeHandle owner);

// Puts the picture on the clipboard in the bitmap format, replacing all
// earlier content; `owner` is the window the clipboard is opened with. True
// when the clipboard accepted the bitmap and, looked at once it is closed, a
// bitmap is on it, whoever owns it then (a clipboard manager may have taken
// the picture over and published it again).
bool SetClipboardPicture(std::span<const std::uint8_t> pictureBytes, rt::NativeHandle owner);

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
