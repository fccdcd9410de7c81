#include "runtime/file_replace.h"

#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/default_file_path.h"
#include "runtime/handles.h"

namespace rt {
namespace {

// The temporary file's name says whose it is, so that a later save can clear
// away what a killed one left and nothing else: 8 hex digits that tell it
// apart and 8 that check them. Besides the hidden attribute, the leading dot
// keeps it out of sight when the folder is seen from Linux (Wine reports such
// names as hidden, file managers there do not show them).
constexpr std::wstring_view kTemporaryPrefix = L".capture-unsaved-";
constexpr std::wstring_view kTemporarySuffix = L".tmp";
constexpr std::size_t kHalfDigits = 8;
constexpr int kNameAttempts = 16;
constexpr DWORD kTemporaryAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
// A save writes its temporary file within milliseconds, a picture of 8K over a
// slow network share within a minute or two; a leftover not written to for
// ten minutes is no save's that still runs, on this system or on another one
// that shares the folder (whose open files this system cannot see).
constexpr std::int64_t kLeftoverAge = 10LL * 60 * 10'000'000;  // in 100 ns
// How far " (2)", " (3)", ... go before a save gives up.
constexpr int kMaxNumber = 9999;

constexpr LONG kStatusNameCollision = static_cast<LONG>(0xC0000035);
constexpr int kFileRenameInformation = 10;
constexpr int kFileLinkInformation = 11;

std::uint32_t CheckOf(std::uint32_t unique) {
  std::uint32_t x = unique ^ 0x63617074u;
  x ^= x >> 16;
  x *= 0x7FEB352Du;
  x ^= x >> 15;
  x *= 0x846CA68Bu;
  return x ^ (x >> 16);
}

std::wstring HexDigits(std::uint32_t value) {
  std::wstring digits(kHalfDigits, L'0');
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, value >>= 4) {
    *it = L"0123456789ABCDEF"[value & 15];
  }
  return digits;
}

std::optional<std::uint32_t> ValueOf(std::wstring_view digits) {
  std::uint32_t value = 0;
  for (wchar_t c : digits) {
    const int digit = c >= L'0' && c <= L'9' ? c - L'0' : c >= L'A' && c <= L'F' ? c - L'A' + 10 : -1;
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(digit);
  }
  return value;
}

std::wstring TemporaryName(std::uint32_t unique) {
  return std::wstring(kTemporaryPrefix) + HexDigits(unique) + HexDigits(CheckOf(unique)) +
         std::wstring(kTemporarySuffix);
}

bool IsTemporaryName(std::wstring_view name) {
  if (name.size() != kTemporaryPrefix.size() + 2 * kHalfDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  const auto unique = ValueOf(name.substr(kTemporaryPrefix.size(), kHalfDigits));
  const auto check = ValueOf(name.substr(kTemporaryPrefix.size() + kHalfDigits, kHalfDigits));
  return unique && check && *check == CheckOf(*unique);
}

// The absolute form of `path` that no length limit applies to: "\\?\C:\..."
// or "\\?\UNC\server\share\...". Paths already in a device form stay as they
// are. Empty when the path cannot be made absolute.
std::wstring LongFormOf(std::wstring_view pathText) {
  const std::wstring path(pathText);
  std::wstring full;
  DWORD size = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  // The size can grow between the calls when another thread changes the
  // current folder; then the call asks for more again.
  while (size > full.size()) {
    full.resize(size);
    size = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (size == 0) return {};
    if (size < full.size()) full.resize(size);
  }
  if (full.empty()) return {};
  if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\")) return full;
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  return full;
}

// The folder part of an absolute path, with its final backslash.
std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::wstring LeafOf(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// The name the system knows an open file or folder by, links followed, in
// its own form ("\Device\...\" on Windows, "\??\C:\..." under Wine). Empty
// when it cannot tell. Asked directly: GetFinalPathNameByHandle answers only
// up to 260 characters under Wine.
std::wstring FinalPathOf(HANDLE file) {
  using QueryObject = LONG(NTAPI*)(HANDLE, int, void*, ULONG, ULONG*);
  static const auto query = reinterpret_cast<QueryObject>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
  constexpr int kObjectNameInformation = 1;
  if (!query) return {};
  std::vector<std::uint8_t> buffer(sizeof(UNICODE_STRING) + 65536);
  ULONG size = 0;
  if (query(file, kObjectNameInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &size) != 0) {
    return {};
  }
  const auto* name = reinterpret_cast<const UNICODE_STRING*>(buffer.data());
  if (!name->Buffer) return {};
  return std::wstring(name->Buffer, name->Length / sizeof(wchar_t));
}

bool SameText(const std::wstring& a, const std::wstring& b) {
  return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The resolved path a file named `leaf` in `folder` has when the name is
// exactly its own: no link to elsewhere, not cut short by the file system.
std::wstring ExpectedFinalPath(const std::wstring& folder, const std::wstring& leaf) {
  FileHandle opened(CreateFileW(folder.c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!opened) return {};
  std::wstring resolved = FinalPathOf(opened.get());
  if (resolved.empty()) return {};
  if (resolved.back() != L'\\') resolved += L'\\';
  return resolved + leaf;
}

// Whether `file` is reached by `path` exactly, through no link and under no
// other name.
bool IsExactlyAt(HANDLE file, const std::wstring& path) {
  const std::wstring expected = ExpectedFinalPath(FolderOf(path), LeafOf(path));
  return !expected.empty() && SameText(FinalPathOf(file), expected);
}

struct FileIdentity {
  DWORD volume = 0, high = 0, low = 0;
  std::uint64_t size = 0;
  bool SameFile(const FileIdentity& o) const {
    return volume == o.volume && high == o.high && low == o.low;
  }
};

std::optional<FileIdentity> IdentityOf(HANDLE file) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) return std::nullopt;
  return FileIdentity{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow,
                      (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
}

bool Dispose(HANDLE file) {
  FILE_DISPOSITION_INFO dispose{TRUE};
  return SetFileInformationByHandle(file, FileDispositionInfo, &dispose, sizeof(dispose)) != FALSE;
}

std::int64_t Ticks(LARGE_INTEGER t) { return t.QuadPart; }

// Removes the leftover at `path`, which resolves to `expectedFinal` when it is
// no link, only when everything about it says it is one of this program's;
// anything in doubt stays.
void RemoveIfSurelyLeftover(const std::wstring& path, const std::wstring& expectedFinal) {
  // No sharing: while any process of this system holds it, the open is
  // refused. Without following a link where the system can do so; Wine
  // follows Unix links whatever the flag says, which the checks below catch.
  FileHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return;
  FILE_ATTRIBUTE_TAG_INFO tag{};
  FILE_STANDARD_INFO standard{};
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(file.get(), FileAttributeTagInfo, &tag, sizeof(tag)) ||
      !GetFileInformationByHandleEx(file.get(), FileStandardInfo, &standard, sizeof(standard)) ||
      !GetFileInformationByHandleEx(file.get(), FileBasicInfo, &basic, sizeof(basic))) {
    return;
  }
  // Hidden as stored with the file, which the save sets as it creates it;
  // asked through the handle, Wine does not add it for a name with a dot.
  if ((tag.FileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY)) ||
      !(tag.FileAttributes & FILE_ATTRIBUTE_HIDDEN) || standard.Directory ||
      standard.DeletePending || standard.NumberOfLinks != 1) {
    return;
  }
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  const std::int64_t now =
      static_cast<std::int64_t>((std::uint64_t{nowTime.dwHighDateTime} << 32) | nowTime.dwLowDateTime);
  // Made and last written long enough ago; also refused: a time in the
  // future. (The change time cannot tell: a file's own system sets it.)
  const std::int64_t newest = std::max(Ticks(basic.CreationTime), Ticks(basic.LastWriteTime));
  if (newest > now - kLeftoverAge) return;
  // The name leads to this very file, not through a link to another one.
  if (!SameText(FinalPathOf(file.get()), expectedFinal)) return;
  Dispose(file.get());
}

// Removes what ended or killed saves into `folder` left behind.
void RemoveLeftovers(const std::wstring& folder) {
  const std::wstring pattern = folder + std::wstring(kTemporaryPrefix) + L"*";
  WIN32_FIND_DATAW found;
  FileSearch search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0));
  if (!search) return;
  const std::wstring resolvedFolder = ExpectedFinalPath(folder, L"");
  if (resolvedFolder.empty()) return;
  do {
    if (IsTemporaryName(found.cFileName) &&
        !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT))) {
      RemoveIfSurelyLeftover(folder + found.cFileName, resolvedFolder + found.cFileName);
    }
  } while (FindNextFileW(search.get(), &found));
}

std::uint32_t UniqueValue(int attempt) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  std::uint64_t value = (std::uint64_t{GetCurrentProcessId()} << 32) ^
                        static_cast<std::uint64_t>(now.QuadPart) ^
                        (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
  value ^= value >> 29;
  value *= 0xBF58476D1CE4E5B9u;
  return static_cast<std::uint32_t>(value ^ (value >> 32));
}

// Creates a new temporary file in `folder`; its path goes to `path`. A name
// that is taken is tried again with other digits a few times. Held with no
// sharing until the save is over; DELETE lets it be renamed, linked and
// removed through the handle, never by a name that may have changed hands.
FileHandle CreateTemporary(const std::wstring& folder, std::wstring& path) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = folder + TemporaryName(UniqueValue(attempt));
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE | DELETE | FILE_READ_ATTRIBUTES, 0,
                                nullptr, CREATE_NEW, kTemporaryAttributes, nullptr));
    if (file || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return {};
}

bool WriteBytes(HANDLE file, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) return false;
    done += written;
  }
  return true;
}

// Writes `first` and every further piece; the count of bytes goes to `total`.
bool WriteAll(HANDLE file, std::span<const std::uint8_t> first, const BytePieces& pieces,
              bool flush, std::uint64_t& total) {
  for (std::span<const std::uint8_t> piece = first; !piece.empty(); piece = pieces()) {
    if (!WriteBytes(file, piece)) return false;
    total += piece.size();
  }
  return !flush || FlushFileBuffers(file) != FALSE;
}

// The picture's file is an ordinary one: the temporary's attributes would
// otherwise go with it through the move.
bool ClearAttributes(HANDLE file) {
  FILE_BASIC_INFO basic{};  // zero times stay as they are
  basic.FileAttributes = FILE_ATTRIBUTE_NORMAL;
  return SetFileInformationByHandle(file, FileBasicInfo, &basic, sizeof(basic)) != FALSE;
}

// Gives the open file the name `path` (a long form): moved there (`link`
// false) or given it as a second name. The system's status: 0 on success.
LONG Place(HANDLE file, const std::wstring& path, bool link, bool replace) {
  using SetInformationFile = LONG(NTAPI*)(HANDLE, IO_STATUS_BLOCK*, void*, ULONG, int);
  static const auto set = reinterpret_cast<SetInformationFile>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtSetInformationFile")));
  if (!set) return -1;
  // The system's own form of the path: "\??\C:\..." for "\\?\C:\...".
  std::wstring name = path;
  if (name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\")) name.replace(0, 4, L"\\??\\");
  // The rename and link records share one layout.
  struct Record {
    BOOLEAN replaceIfExists;
    HANDLE rootDirectory;
    ULONG fileNameLength;
    WCHAR fileName[1];
  };
  const std::size_t bytes = offsetof(Record, fileName) + name.size() * sizeof(wchar_t);
  std::vector<std::uint8_t> buffer(std::max(bytes, sizeof(Record)));
  auto* record = reinterpret_cast<Record*>(buffer.data());
  record->replaceIfExists = replace;
  record->rootDirectory = nullptr;
  record->fileNameLength = static_cast<ULONG>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), record->fileName);
  IO_STATUS_BLOCK status{};
  return set(file, &status, record, static_cast<ULONG>(buffer.size()),
             link ? kFileLinkInformation : kFileRenameInformation);
}

// Removes the file at `path` when it is `written`.
void RemoveIfWritten(const std::wstring& path, const FileIdentity& written) {
  FileHandle placed(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr));
  const auto identity = placed ? IdentityOf(placed.get()) : std::nullopt;
  if (identity && identity->SameFile(written)) Dispose(placed.get());
}

// Whether the file that `path` names is `written`, complete and reached by
// exactly that name. When it is not but is the one written (the name was cut
// short on the way), it is removed.
bool CheckPlaced(const std::wstring& path, const FileIdentity& written) {
  // Only what is read here is asked for. A scanner, an indexer or a sync
  // program may open the new file the moment it appears, without delete
  // sharing; an open that asked for DELETE would then be refused and a
  // complete file taken for a failed one.
  std::optional<FileIdentity> identity;
  bool exact = false;
  {
    FileHandle placed(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, 0, nullptr));
    if (!placed) return false;
    identity = IdentityOf(placed.get());
    if (!identity || !identity->SameFile(written)) return false;
    exact = IsExactlyAt(placed.get(), path);
  }
  if (identity->size == written.size && exact) return true;
  RemoveIfWritten(path, written);
  return false;
}

enum class Placing { Replace, AsNew };

// Gives the complete file `file` its name: `path`, replacing what is there,
// or as a new file the first free of `path` and its numbered names, whose
// number goes to `number`. `moved` tells whether the file left its temporary
// name. The name given, empty when none could be.
std::wstring GiveName(HANDLE file, const std::wstring& path, Placing placing, int& number,
                      bool& moved) {
  if (placing == Placing::Replace) {
    moved = Place(file, path, false, true) == 0;
    return moved ? path : std::wstring();
  }
  // Taken by giving the file the name as a second one: the system refuses a
  // name that exists, in one step, whoever else names a file there at the
  // same moment. A file system without second names gets the file moved
  // there, which refuses it as well.
  for (number = 1; number <= kMaxNumber; ++number) {
    const std::wstring candidate = core::NumberedFilePath(path, number);
    LONG status = Place(file, candidate, true, false);
    if (status != 0 && status != kStatusNameCollision) {
      status = Place(file, candidate, false, false);
      moved = status == 0;
    }
    if (status == 0) return candidate;
    if (status != kStatusNameCollision) break;
  }
  return {};
}

// The write shared by both placings. The path written, empty on failure.
std::wstring Write(std::wstring_view pathText, const BytePieces& pieces, Placing placing) {
  if (pathText.empty()) return {};
  // A missing picture is a failure, not an empty file.
  const std::span<const std::uint8_t> first = pieces();
  if (first.empty()) return {};
  const std::wstring path = LongFormOf(pathText);
  if (path.empty() || LeafOf(path).empty()) return {};
  // A read-only file or a folder is never replaced. Windows refuses the final
  // step by itself, but not every system that runs the program does. Nor is
  // a file that the path reaches under another name.
  const DWORD existing = GetFileAttributesW(path.c_str());
  const bool replacing = placing == Placing::Replace && existing != INVALID_FILE_ATTRIBUTES;
  if (replacing) {
    if (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) return {};
    FileHandle earlier(CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                   FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, 0, nullptr));
    if (!earlier || !IsExactlyAt(earlier.get(), path)) return {};
  }
  const std::wstring folder = FolderOf(path);
  RemoveLeftovers(folder);

  std::wstring temporary;
  FileHandle file = CreateTemporary(folder, temporary);
  if (!file) return {};
  // Over an earlier file the new bytes reach the disk before the move: a
  // crash in between must never leave that name with bytes the disk does not
  // have, which would lose the earlier file as well. A new name has nothing
  // to lose, and a flush there would cost more than the write itself.
  std::uint64_t total = 0;
  std::optional<FileIdentity> identity;
  if (!WriteAll(file.get(), first, pieces, replacing, total) || !ClearAttributes(file.get()) ||
      !(identity = IdentityOf(file.get()))) {
    Dispose(file.get());
    return {};
  }
  identity->size = total;

  int number = 1;
  bool moved = false;
  const std::wstring placedAt = GiveName(file.get(), path, placing, number, moved);
  if (!moved) Dispose(file.get());
  // A failed close is a failed write of a new file, whose bytes may not all
  // have reached the disk; over an earlier file they were flushed before.
  const bool closed = CloseHandle(file.release()) || replacing;
  if (placedAt.empty()) return {};
  if (!closed) {
    RemoveIfWritten(placedAt, *identity);
    return {};
  }
  if (!CheckPlaced(placedAt, *identity)) return {};
  return placing == Placing::Replace ? std::wstring(pathText)
                                     : core::NumberedFilePath(pathText, number);
}

}  // namespace

bool WriteFileReplacing(std::wstring_view path, std::span<const std::uint8_t> bytes) {
  bool given = false;
  return WriteFileReplacing(path, [&] {
    return std::exchange(given, true) ? std::span<const std::uint8_t>{} : bytes;
  });
}

bool WriteFileReplacing(std::wstring_view path, const BytePieces& pieces) {
  return !Write(path, pieces, Placing::Replace).empty();
}

std::wstring WriteFileAsNew(std::wstring_view path, const BytePieces& pieces) {
  return Write(path, pieces, Placing::AsNew);
}

}  // namespace rt
