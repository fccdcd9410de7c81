// The save dialog unit. The system's item dialog is told its folder with
// SetFolder, which holds on every use; the older dialog's initial folder is
// ignored from Windows 7 on once it was used, so that one is only the
// fallback for a system without the item dialog.
#include "runtime/units.h"

#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/handles.h"
#include "runtime/program.h"
#include "runtime/window.h"

namespace rt {
namespace {

enum class Outcome { Confirmed, Cancelled, Unavailable };

// The owner is an ordinary window while the dialog is open.
class TopLentToDialog {
 public:
  explicit TopLentToDialog(Window& owner) : owner_(owner) { owner_.LendTopToDialog(); }
  ~TopLentToDialog() { owner_.TakeTopBack(); }
  TopLentToDialog(const TopLentToDialog&) = delete;
  TopLentToDialog& operator=(const TopLentToDialog&) = delete;

 private:
  Window& owner_;
};

// "a|b|c|d" as a, b, c, d.
std::vector<std::wstring> FilterParts(std::wstring_view filter) {
  std::vector<std::wstring> parts;
  if (filter.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = filter.find(L'|', start);
    parts.emplace_back(filter.substr(start, bar - start));
    if (bar == std::wstring_view::npos) return parts;
    start = bar + 1;
  }
}

// The last part of a path: the dialog is always set to its own folder, so a
// name confirmed earlier is offered again without the folder it went to.
std::wstring LeafName(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The item dialog is an apartment-threaded object shown on the caller's thread.
bool InSingleThreadedApartment() {
  APTTYPE type{};
  APTTYPEQUALIFIER qualifier{};
  return SUCCEEDED(CoGetApartmentType(&type, &qualifier)) &&
         (type == APTTYPE_STA || type == APTTYPE_MAINSTA);
}

FILEOPENDIALOGOPTIONS Switched(FILEOPENDIALOGOPTIONS options, FILEOPENDIALOGOPTIONS flag,
                               bool on) {
  return on ? (options | flag) : (options & ~flag);
}

Outcome ShowItemDialog(HWND owner, const CommonDlgSettings& s, const std::wstring& folder,
                       std::wstring& fileName) {
  ComRef<IFileSaveDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IFileSaveDialog, reinterpret_cast<void**>(dialog.put())))) {
    return Outcome::Unavailable;
  }

  FILEOPENDIALOGOPTIONS options = 0;
  if (FAILED(dialog->GetOptions(&options))) return Outcome::Unavailable;
  // Only file-system paths come back. A read-only file is still returned, as
  // the older dialog did: replacing it is the file writer's to refuse.
  options |= FOS_FORCEFILESYSTEM;
  options &= ~FOS_NOREADONLYRETURN;
  options = Switched(options, FOS_OVERWRITEPROMPT, s.askBeforeOverwriting);
  options = Switched(options, FOS_PATHMUSTEXIST, s.folderMustExist);
  options = Switched(options, FOS_NOCHANGEDIR, s.keepCurrentFolder);
  if (FAILED(dialog->SetOptions(options))) return Outcome::Unavailable;

  const std::vector<std::wstring> parts = FilterParts(s.filter);
  std::vector<COMDLG_FILTERSPEC> types;
  for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
    types.push_back({parts[i].c_str(), parts[i + 1].c_str()});
  }
  if (!types.empty()) {
    if (FAILED(dialog->SetFileTypes(static_cast<UINT>(types.size()), types.data())) ||
        FAILED(dialog->SetFileTypeIndex(static_cast<UINT>(std::max(s.initialFilter, 1))))) {
      return Outcome::Unavailable;
    }
  }
  const std::wstring extension(s.defaultExtension);
  if (!extension.empty() && FAILED(dialog->SetDefaultExtension(extension.c_str()))) {
    return Outcome::Unavailable;
  }
  const std::wstring title(s.title);
  if (!title.empty() && FAILED(dialog->SetTitle(title.c_str()))) return Outcome::Unavailable;
  if (!fileName.empty() && FAILED(dialog->SetFileName(LeafName(fileName).c_str()))) {
    return Outcome::Unavailable;
  }
  // A folder that cannot be found leaves the dialog where the system puts it.
  if (!folder.empty()) {
    ComRef<IShellItem> start;
    if (SUCCEEDED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem,
                                              reinterpret_cast<void**>(start.put())))) {
      dialog->SetFolder(start.get());
    }
  }

  if (FAILED(dialog->Show(owner))) return Outcome::Cancelled;  // cancelled or not shown
  ComRef<IShellItem> result;
  if (FAILED(dialog->GetResult(result.put()))) return Outcome::Cancelled;
  wchar_t* path = nullptr;
  if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path))) return Outcome::Cancelled;
  const TaskMemory<wchar_t> owned(path);
  fileName = owned.get();
  return Outcome::Confirmed;
}

bool ShowClassicDialog(HWND owner, const CommonDlgSettings& s, const std::wstring& folder,
                       std::wstring& fileName) {
  // "a|b|c|d" becomes "a\0b\0c\0d\0\0".
  std::wstring filter(s.filter);
  std::replace(filter.begin(), filter.end(), L'|', L'\0');
  filter.append(2, L'\0');
  const std::wstring title(s.title);
  const std::wstring extension(s.defaultExtension);

  std::vector<wchar_t> name(32768, L'\0');
  std::copy_n(fileName.begin(), std::min(fileName.size(), name.size() - 1), name.begin());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = owner;
  ofn.lpstrFilter = filter.c_str();
  ofn.nFilterIndex = static_cast<DWORD>(s.initialFilter);
  ofn.lpstrFile = name.data();
  ofn.nMaxFile = static_cast<DWORD>(name.size());
  ofn.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
  ofn.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | (s.askBeforeOverwriting ? OFN_OVERWRITEPROMPT : 0) |
              (s.folderMustExist ? OFN_PATHMUSTEXIST : 0) |
              (s.keepCurrentFolder ? OFN_NOCHANGEDIR : 0);
  if (!GetSaveFileNameW(&ofn)) return false;
  fileName = name.data();
  return true;
}

}  // namespace

CommonDlg::CommonDlg(Window& window, const UnitTemplate& t)
    : Unit(window, t), settings_(std::get<CommonDlgSettings>(t.settings)) {}

bool CommonDlg::Open() {
  // The dialog is shown on the program's own thread, where OLE starts when
  // first needed; any other caller must already be in a single-threaded
  // apartment of its own, or no dialog is shown.
  if (OnUserInterfaceThread()) EnsureOle();
  if (!InSingleThreadedApartment()) return false;
  const HWND owner = window_.native().value;
  // The question whether to replace a file is the dialog's own box, owned by
  // the dialog: nothing of the owner's may lie above it.
  const TopLentToDialog lent(window_);
  switch (ShowItemDialog(owner, settings_, initialFolder_, fileName_)) {
    case Outcome::Confirmed:
      return true;
    case Outcome::Cancelled:
      return false;
    case Outcome::Unavailable:
      break;
  }
  return ShowClassicDialog(owner, settings_, initialFolder_, fileName_);
}

}  // namespace rt
