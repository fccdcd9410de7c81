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

// A new bitmap loaded from picture bytes by the system's picture loader, at
// width x height (0, 0: the picture's own size); owned by the caller.
HBITMAP__* PictureBytesToBitmap(std::span<const std::uint8_t> pictureBytes, int width, int height);
