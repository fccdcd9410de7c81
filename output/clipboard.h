#pragma once
#include <cstdint>
#include <span>

#include "runtime/units.h"

struct HBITMAP__;

// The copy hotkey's handler (feedback event of 标签1): the selection goes to
// the clipboard as a bitmap, the notice reports it and the program ends.
[[noreturn]] void CopySelectionToClipboard(int hotkeyId, int unused);

// Puts the picture on the clipboard in the bitmap format, replacing all
// earlier content; `owner` is the window the clipboard is opened with. True
// when the clipboard accepted the bitmap.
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
