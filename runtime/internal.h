#pragma once
// What the runtime's own files share; not for the program's code.
#include <windows.h>

#include <optional>
#include <string_view>
#include <vector>

#include "core/image.h"
#include "runtime/templates.h"

namespace rt {

class Window;
class Unit;

inline constexpr wchar_t kWindowClass[] = L"CaptureRuntimeWindow";
inline constexpr wchar_t kUnitClass[] = L"CaptureRuntimeUnit";

// Sent by the hotkey watch to the target label: wParam the identifier, lParam 0.
inline constexpr UINT kFeedbackMessage = WM_APP + 1;

// The system pointer shown for a unit's pointer setting.
HCURSOR SystemPointer(Pointer pointer);

// True from the moment the program starts ending: no handler runs after it.
bool Ending();

// The exit code set for the end when the last window has closed.
int ExitCodeAtLastClose();

// The windows that are loaded now, oldest first.
std::vector<Window*>& LoadedWindows();
bool IsLoaded(const Window* window);

// The Chinese text where the user's interface language is Chinese, the
// English one otherwise.
std::wstring_view InTheUsersLanguage(std::wstring_view chinese, std::wstring_view english);

// Ctrl 1, Shift 2, Alt 4, as held now.
int ModifierState();

core::Pixel ToPixel(COLORREF c);
core::Pixel Resolve(const Colour& colour);

// The picture stored under the artwork number, or nothing for kNoArtwork.
// `missing` is set when a number names no readable picture.
std::optional<core::Image> LoadArtwork(ArtworkId id, bool& missing);

// Describes `rows` rows of a 32-bit top-down bitmap `width` pixels wide: the
// memory layout of core::Image.
BITMAPINFO TopDownBitmapInfo(int width, int rows);

// Draws `area` of the image to the DC at the same place.
void PaintImage(HDC dc, const core::Image& image, core::Rect area);

// The whole primary screen as it is now, pointer not drawn; an empty image
// when the picture cannot be made.
core::Image TakeScreenPicture();

// Lets the hotkey watch see a message of a watched window first.
void WatchHotkeyMessage(HWND hwnd, UINT message, WPARAM wParam);

void Attach(Window& window, HWND hwnd);
void Attach(Unit& unit, HWND hwnd);
void DetachUnit(Unit& unit);
// Takes a destroyed window; it is deleted once no message of it is being handled.
void RetireWindow(Window* window);
// Deletes the retired windows: called between two messages.
void DeleteRetiredWindows();

// Names are unique, parents and bound units exist, every handler fits its
// event and the unit that raises it, and the window has a size.
bool TemplateIsSound(const WindowTemplate& t);

LRESULT CALLBACK UnitProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace rt
