#include "runtime/file_replace.h"

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>

#include "runtime/handles.h"

namespace rt {
namespace {

// The temporary file's name says whose it is, so that a later save can clear
// away what a killed one left and nothing else. Besides the hidden attribute,
// the leading dot keeps it out of sight when the folder is seen from Linux
// (Wine reports such names as hidden, file managers there do not show them).
constexpr std::wstring_view kTemporaryPrefix = L".capture-unsaved-";
constexpr std::wstring_view kTemporarySuffix = L".tmp";
constexpr std::size_t kUniqueDigits = 16;
constexpr int kNameAttempts = 16;
constexpr DWORD kTemporaryAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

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

bool IsTemporaryName(std::wstring_view name) {
  if (name.size() != kTemporaryPrefix.size() + kUniqueDigits + kTemporarySuffix.size() ||
      !name.starts_with(kTemporaryPrefix) || !name.ends_with(kTemporarySuffix)) {
    return false;
  }
  const std::wstring_view digits = name.substr(kTemporaryPrefix.size(), kUniqueDigits);
  return std::all_of(digits.begin(), digits.end(), [](wchar_t c) {
    return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F');
  });
}

bool IsHiddenFile(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES &&
         (attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)) ==
         FILE_ATTRIBUTE_HIDDEN;
}

// Deletes a leftover only through an exclusive open: while another running
// save writes its temporary file, that open is refused and the file stays.
void RemoveIfUnheld(const std::wstring& path) {
  FileHandle file(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES, 0, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  if (!file) return;
  // Checked again now that the name may have changed hands since the folder
  // was listed; while the open lasts it cannot. By name, not by handle: Wine
  // reports a name starting with a dot as hidden only by name, and a save
  // killed while creating the file leaves it without a stored attribute.
  if (!IsHiddenFile(GetFileAttributesW(path.c_str()))) return;
  FILE_DISPOSITION_INFO dispose{TRUE};
  SetFileInformationByHandle(file.get(), FileDispositionInfo, &dispose, sizeof(dispose));
}

// Removes the hidden temporary files of the program's own name that earlier
// saves into `folder` left behind.
void RemoveLeftovers(const std::wstring& folder) {
  const std::wstring pattern = folder + std::wstring(kTemporaryPrefix) + L"*";
  WIN32_FIND_DATAW found;
  FileSearch search(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                     FindExSearchNameMatch, nullptr, 0));
  if (!search) return;
  do {
    if (IsTemporaryName(found.cFileName) && IsHiddenFile(found.dwFileAttributes)) {
      RemoveIfUnheld(folder + found.cFileName);
    }
  } while (FindNextFileW(search.get(), &found));
}

std::wstring UniqueDigits(int attempt) {
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  std::uint64_t value = (std::uint64_t{GetCurrentProcessId()} << 32) ^
                        static_cast<std::uint64_t>(now.QuadPart) ^
                        (static_cast<std::uint64_t>(attempt) * 0x9E3779B97F4A7C15u);
  std::wstring digits(kUniqueDigits, L'0');
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, value >>= 4) {
    *it = L"0123456789ABCDEF"[value & 15];
  }
  return digits;
}

// Creates a new temporary file in `folder`; its path goes to `path`. A name
// that is taken is tried again with other digits a few times.
FileHandle CreateTemporary(const std::wstring& folder, std::wstring& path) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    path = folder + std::wstring(kTemporaryPrefix) + UniqueDigits(attempt) +
           std::wstring(kTemporarySuffix);
    FileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                kTemporaryAttributes, nullptr));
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

// Writes `first` and every further piece.
bool WriteAll(HANDLE file, std::span<const std::uint8_t> first, const BytePieces& pieces,
              bool flush) {
  for (std::span<const std::uint8_t> piece = first; !piece.empty(); piece = pieces()) {
    if (!WriteBytes(file, piece)) return false;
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

}  // namespace

bool WriteFileReplacing(std::wstring_view path, std::span<const std::uint8_t> bytes) {
  bool given = false;
  return WriteFileReplacing(path, [&] {
    return std::exchange(given, true) ? std::span<const std::uint8_t>{} : bytes;
  });
}

bool WriteFileReplacing(std::wstring_view pathText, const BytePieces& pieces) {
  if (pathText.empty()) return false;
  // A missing picture is a failure, not an empty file.
  const std::span<const std::uint8_t> first = pieces();
  if (first.empty()) return false;
  const std::wstring path = LongFormOf(pathText);
  if (path.empty()) return false;
  // A read-only file or a folder is never replaced. Windows refuses the final
  // step by itself, but not every system that runs the program does.
  const DWORD existing = GetFileAttributesW(path.c_str());
  if (existing != INVALID_FILE_ATTRIBUTES &&
      (existing & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))) {
    return false;
  }
  // Over an earlier file the new bytes reach the disk before the move: a
  // crash in between must never leave that name with bytes the disk does not
  // have, which would lose the earlier file as well. A new name has nothing
  // to lose, and a flush there would cost more than the write itself.
  const bool replacing = existing != INVALID_FILE_ATTRIBUTES;
  const std::wstring folder = FolderOf(path);
  RemoveLeftovers(folder);

  std::wstring temporary;
  FileHandle file = CreateTemporary(folder, temporary);
  if (!file) return false;
  bool written = WriteAll(file.get(), first, pieces, replacing) && ClearAttributes(file.get());
  // A failed close is a failed write.
  written = CloseHandle(file.release()) && written;
  if (written && MoveFileExW(temporary.c_str(), path.c_str(),
                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DeleteFileW(temporary.c_str());
  return false;
}

}  // namespace rt
