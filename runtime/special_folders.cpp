#include "runtime/special_folders.h"

#include <windows.h>
#include <shlobj.h>

#include <map>

namespace rt {

std::wstring SpecialFolder(int kind) {
  // Looked up once: the lookup loads the shell, which costs more than a save's
  // own work, and a folder found stays the folder for the life of the capture.
  static std::map<int, std::wstring> found;
  if (const auto known = found.find(kind); known != found.end()) return known->second;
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
    return found[kind] = folder;
  }
  return {};
}

void LookUpDesktopFolder() { SpecialFolder(kDesktopFolder); }

}  // namespace rt
