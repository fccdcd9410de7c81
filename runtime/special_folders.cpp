/*
 * Maps a folder number to a shell folder through a small table; a number without a row gives an
 * empty string.
 */
#include "runtime/special_folders.h"

#include <windows.h>
#include <shlobj.h>

namespace rt {

std::wstring SpecialFolder(int kind) {
  constexpr struct {
    int kind;
    int csidl;
  } kFolders[] = {{kDesktopFolder, CSIDL_DESKTOPDIRECTORY}};
  for (const auto& f : kFolders) {
    if (f.kind != kind) continue;
    wchar_t path[MAX_PATH] = {};
    // Without CSIDL_FLAG_CREATE: a missing folder is not made.
    if (FAILED(SHGetFolderPathW(nullptr, f.csidl, nullptr, SHGFP_TYPE_CURRENT, path)) || !path[0]) {
      return {};
    }
    std::wstring folder(path);
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
  }
  return {};
}

}  // namespace rt
