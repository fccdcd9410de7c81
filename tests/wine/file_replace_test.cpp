// Writing a file that replaces the target in one step, under Wine, on real
// files: the bytes written, failures that leave everything as it was, the
// hidden temporary file, the removal of what killed saves left, long folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "runtime/file_replace.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const Bytes kNew = {'B', 'M', 0x00, 0xFF, 0x0D, 0x0A, 0x1A, 0x80, 0x7F, 0x01, 0x00, 0x00, 0xFE};

Bytes Counting(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return bytes;
}

const Bytes kOld = Counting(300);

// The name the program's temporary files have; what a killed save leaves.
const std::wstring kLeftoverName = L".capture-unsaved-0123456789ABCDEF.tmp";

// The form of an absolute drive path that has no length limit, for the
// test's own file calls.
std::wstring Long(const std::wstring& path) { return L"\\\\?\\" + path; }

DWORD Attributes(const std::wstring& path) { return GetFileAttributesW(Long(path).c_str()); }

bool Exists(const std::wstring& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

void Make(const std::wstring& path, const Bytes& bytes, DWORD attributes = FILE_ATTRIBUTE_NORMAL) {
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  attributes, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot make the file";
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(file);
  ASSERT_EQ(written, bytes.size());
}

std::optional<Bytes> Read(const std::wstring& path) {
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return std::nullopt;
  Bytes bytes(GetFileSize(file, nullptr));
  DWORD read = 0;
  ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
  CloseHandle(file);
  bytes.resize(read);
  return bytes;
}

// Every file and folder under `folder` (ending in a backslash), by its path
// relative to it, with the content of each file; a folder maps to nothing.
using Tree = std::map<std::wstring, std::optional<Bytes>>;

void Collect(const std::wstring& folder, const std::wstring& relative, Tree& tree) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Long(folder + relative + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      tree[relative + name + L"\\"] = std::nullopt;
      Collect(folder, relative + name + L"\\", tree);
    } else {
      tree[relative + name] = Read(folder + relative + name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

Tree TreeOf(const std::wstring& folder) {
  Tree tree;
  Collect(folder, L"", tree);
  return tree;
}

void RemoveTree(const std::wstring& folder) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Long(folder + L"*").c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = found.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + name;
      SetFileAttributesW(Long(path).c_str(), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path + L"\\");
      } else {
        DeleteFileW(Long(path).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  RemoveDirectoryW(Long(folder).c_str());
}

class FileReplaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::wstring temp(GetTempPathW(0, nullptr), L'\0');
    temp.resize(GetTempPathW(static_cast<DWORD>(temp.size()), temp.data()));
    ASSERT_FALSE(temp.empty());
    // One folder per process: a case may run again in a process of its own.
    folder_ = temp + L"capture_file_replace_test_" + std::to_wstring(GetCurrentProcessId()) + L"\\";
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
  }
  void TearDown() override { RemoveTree(folder_); }

  std::wstring folder_;
};

TEST_F(FileReplaceTest, WritesExactlyTheBytesToAnOrdinaryFileAndNothingElse) {
  const struct {
    const char* what;
    std::optional<Bytes> earlier;
  } kCases[] = {{"a new file", std::nullopt},
                {"over a longer file", kOld},
                {"over a shorter file", Bytes{1, 2, 3}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
    const std::wstring path = folder_ + L"图片.jpg";
    if (c.earlier) Make(path, *c.earlier);
    ASSERT_TRUE(rt::WriteFileReplacing(path, kNew));
    EXPECT_EQ(TreeOf(folder_), (Tree{{L"图片.jpg", kNew}}));
    // The temporary file's attributes must not come along with it.
    EXPECT_EQ(Attributes(path) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u);
  }
}

// A picture written as it is made: every piece, in order, over an earlier file too.
TEST_F(FileReplaceTest, BytesMadeWhileWrittenArriveWholeAndInOrder) {
  const Bytes whole = Counting(100000);
  for (const bool over : {false, true}) {
    SCOPED_TRACE(over ? "over an earlier file" : "a new file");
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
    const std::wstring path = folder_ + L"pieces.bmp";
    if (over) Make(path, kOld);
    const std::size_t ends[] = {54, 55, 40000, whole.size()};
    std::size_t next = 0, from = 0;
    Bytes piece;
    ASSERT_TRUE(rt::WriteFileReplacing(path, [&]() -> std::span<const std::uint8_t> {
      if (next == std::size(ends)) return {};
      // Each piece in a buffer of its own that the next call overwrites.
      piece.assign(whole.begin() + from, whole.begin() + ends[next]);
      from = ends[next++];
      return piece;
    }));
    EXPECT_EQ(TreeOf(folder_), (Tree{{L"pieces.bmp", whole}}));
  }
}

TEST_F(FileReplaceTest, AFailedWriteLeavesTheFolderExactlyAsItWas) {
  const Bytes none;
  const struct {
    const char* what;
    const wchar_t* name;  // in the test folder; empty for an empty path
    std::function<void(const std::wstring& path)> prepare;
    const Bytes& bytes;
  } kCases[] = {
      {"a missing folder", L"missing\\picture.bmp", nullptr, kNew},
      {"a read-only file", L"kept.bmp",
       [](const std::wstring& path) { Make(path, kOld, FILE_ATTRIBUTE_READONLY); }, kNew},
      {"a folder", L"folder.bmp",
       [](const std::wstring& path) {
         ASSERT_TRUE(CreateDirectoryW(Long(path).c_str(), nullptr));
         Make(path + L"\\inside", kOld);
       },
       kNew},
      {"empty bytes over a file", L"kept.bmp",
       [](const std::wstring& path) { Make(path, kOld); }, none},
      {"empty bytes to a new file", L"new.bmp", nullptr, none},
      {"an empty path", L"", nullptr, kNew},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
    const std::wstring path = *c.name ? folder_ + c.name : L"";
    if (c.prepare) c.prepare(path);
    const Tree before = TreeOf(folder_);
    EXPECT_FALSE(rt::WriteFileReplacing(path, c.bytes));
    EXPECT_EQ(TreeOf(folder_), before);
  }
}

TEST_F(FileReplaceTest, AFileAnotherProgramHoldsOpenIsLeftAsItWas) {
  const std::wstring path = folder_ + L"open.bmp";
  Make(path, kOld);
  const HANDLE held = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const bool written = rt::WriteFileReplacing(path, kNew);
  CloseHandle(held);
  EXPECT_FALSE(written);
  EXPECT_EQ(TreeOf(folder_), (Tree{{L"open.bmp", kOld}}));
}

TEST_F(FileReplaceTest, TheBytesGoToAHiddenFileOfTheProgramsOwnNameInTheTargetsFolder) {
  // Large enough that the write lasts while another thread looks.
  const Bytes big = Counting(64u << 20);
  const std::wstring path = folder_ + L"big.bmp";
  std::atomic<bool> done = false;
  std::thread writer([&] {
    EXPECT_TRUE(rt::WriteFileReplacing(path, big));
    done = true;
  });
  std::wstring seen;
  DWORD listed = 0, stored = 0;
  while (!done && seen.empty()) {
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(Long(folder_ + L"*.tmp").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    FindClose(search);
    // Asked through a handle, Wine tells the stored attributes, not the ones
    // it adds for a name that starts with a dot. Reading attributes shares
    // with any open.
    const HANDLE file = CreateFileW(Long(folder_ + found.cFileName).c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info;
    if (file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info)) {
      seen = found.cFileName;
      listed = found.dwFileAttributes;
      stored = info.dwFileAttributes;
    }
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
  writer.join();
  ASSERT_FALSE(seen.empty()) << "no temporary file was seen in the target's folder";
  EXPECT_EQ(seen.size(), kLeftoverName.size()) << "the name is " << ::testing::PrintToString(seen);
  EXPECT_EQ(seen.substr(0, 17), L".capture-unsaved-");
  EXPECT_TRUE(listed & FILE_ATTRIBUTE_HIDDEN) << std::hex << listed;
  EXPECT_TRUE(stored & FILE_ATTRIBUTE_HIDDEN) << std::hex << stored;
  EXPECT_EQ(Read(path), big);
  EXPECT_EQ(TreeOf(folder_).size(), 1u) << "the temporary file was left";
}

TEST_F(FileReplaceTest, TheNextWriteRemovesOnlyHiddenUnheldLeftoversOfItsOwnName) {
  constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  const struct {
    const char* what;
    std::wstring name;  // in the test folder
    std::optional<std::pair<DWORD, DWORD>> heldWith;  // access and share mode
    bool removed;
    DWORD attributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;
  } kCases[] = {
      {"a leftover", kLeftoverName, std::nullopt, true},
      {"another leftover", L".capture-unsaved-00000000FFFFFFFF.tmp", std::nullopt, true},
      // A save killed as it created the file, before its attributes were
      // stored: removed where the system reports it hidden by its name alone.
      {"a leftover without stored attributes", L".capture-unsaved-2222222222222222.tmp",
       std::nullopt, true, FILE_ATTRIBUTE_NORMAL},
      // The way a running save holds its temporary file.
      {"a leftover another save is writing", L".capture-unsaved-FEDCBA9876543210.tmp",
       std::pair{GENERIC_WRITE, 0ul}, false},
      {"a leftover another program reads and lets others delete",
       L".capture-unsaved-1111111111111111.tmp", std::pair{GENERIC_READ, kShareAll}, false},
      {"a leftover in another folder", L"other\\" + kLeftoverName, std::nullopt, false},
      {"a name without the dot", L"capture-unsaved-0123456789ABCDEF.tmp", std::nullopt, false},
      {"a longer name", L".capture-unsaved-0123456789ABCDEF.tmp.bak", std::nullopt, false},
      {"too few digits", L".capture-unsaved-0123456789ABCDE.tmp", std::nullopt, false},
      {"a letter that is no digit", L".capture-unsaved-0123456789ABCDEG.tmp", std::nullopt,
       false},
      {"another program's file", L".unsaved.tmp", std::nullopt, false},
  };
  ASSERT_TRUE(CreateDirectoryW(Long(folder_ + L"other").c_str(), nullptr));
  std::vector<HANDLE> holders;
  std::map<std::wstring, bool> removed;
  for (const auto& c : kCases) {
    Make(folder_ + c.name, kOld, c.attributes);
    removed[c.name] = c.removed && (Attributes(folder_ + c.name) & FILE_ATTRIBUTE_HIDDEN);
    if (c.heldWith) {
      holders.push_back(CreateFileW(Long(folder_ + c.name).c_str(), c.heldWith->first,
                                    c.heldWith->second, nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_NE(holders.back(), INVALID_HANDLE_VALUE) << c.what;
    }
  }
  const std::wstring hiddenFolder = folder_ + L".capture-unsaved-00000000000000AA.tmp";
  ASSERT_TRUE(CreateDirectoryW(Long(hiddenFolder).c_str(), nullptr));
  SetFileAttributesW(Long(hiddenFolder).c_str(), FILE_ATTRIBUTE_HIDDEN);

  ASSERT_TRUE(rt::WriteFileReplacing(folder_ + L"new.bmp", kNew));
  for (HANDLE h : holders) CloseHandle(h);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(folder_ + c.name), removed[c.name] ? std::nullopt : std::optional(kOld));
  }
  EXPECT_TRUE(Attributes(hiddenFolder) & FILE_ATTRIBUTE_DIRECTORY) << "a folder was removed";
  EXPECT_EQ(Read(folder_ + L"new.bmp"), kNew);
}

// Set for a process that this suite starts to run one case again.
constexpr wchar_t kRepeatVariable[] = L"CAPTURE_FILE_REPLACE_REPEAT";

// Runs the current case again in a new process of this program, with Wine's
// ShowDotFiles on: Wine reports every name that starts with a dot as hidden
// unless that setting, read when a process starts, says otherwise.
void RepeatShowingDotFiles() {
  const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  std::wstring command = L"runtime_tests.exe --gtest_filter=" + std::wstring(name.begin(), name.end());
  std::wstring program(32768, L'\0');
  program.resize(GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size())));

  HKEY wine = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Wine", 0, nullptr, 0,
                            KEY_QUERY_VALUE | KEY_SET_VALUE, nullptr, &wine, nullptr),
            ERROR_SUCCESS);
  wchar_t earlier[16] = {};
  DWORD earlierSize = sizeof(earlier);
  const bool hadSetting = RegQueryValueExW(wine, L"ShowDotFiles", nullptr, nullptr,
                                           reinterpret_cast<BYTE*>(earlier),
                                           &earlierSize) == ERROR_SUCCESS;
  RegSetValueExW(wine, L"ShowDotFiles", 0, REG_SZ, reinterpret_cast<const BYTE*>(L"Y"),
                 2 * sizeof(wchar_t));
  SetEnvironmentVariableW(kRepeatVariable, L"1");
  STARTUPINFOW start{};
  start.cb = sizeof(start);
  PROCESS_INFORMATION process{};
  const bool started = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, FALSE, 0,
                                      nullptr, nullptr, &start, &process);
  DWORD code = 1;
  if (started) {
    WaitForSingleObject(process.hProcess, 120000);
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
  }
  SetEnvironmentVariableW(kRepeatVariable, nullptr);
  if (hadSetting) {
    RegSetValueExW(wine, L"ShowDotFiles", 0, REG_SZ, reinterpret_cast<const BYTE*>(earlier),
                   earlierSize);
  } else {
    RegDeleteValueW(wine, L"ShowDotFiles");
  }
  RegCloseKey(wine);
  ASSERT_TRUE(started) << "cannot start " << ::testing::PrintToString(program);
  EXPECT_EQ(code, 0u) << "the case failed in the process that shows dot names";
}

TEST_F(FileReplaceTest, AVisibleFileOfTheProgramsOwnNameIsLeftAlone) {
  const std::wstring visible = folder_ + kLeftoverName;
  Make(visible, kOld);
  if (Attributes(visible) & FILE_ATTRIBUTE_HIDDEN) {
    ASSERT_FALSE(GetEnvironmentVariableW(kRepeatVariable, nullptr, 0))
        << "names that start with a dot are still reported hidden";
    RepeatShowingDotFiles();
    return;
  }
  ASSERT_TRUE(rt::WriteFileReplacing(folder_ + L"new.bmp", kNew));
  EXPECT_EQ(Read(visible), kOld);
}

TEST_F(FileReplaceTest, WritesInAFolderOf250Characters) {
  std::wstring folder = folder_;  // ends in a backslash
  while (250 - folder.size() > 60) {
    folder += std::wstring(50, L'd');
    ASSERT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr));
    folder += L"\\";
  }
  folder += std::wstring(250 - folder.size(), L'e');
  ASSERT_TRUE(CreateDirectoryW(Long(folder).c_str(), nullptr));
  folder += L"\\";
  Make(folder + kLeftoverName, kOld, FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(rt::WriteFileReplacing(folder + L"picture.bmp", kNew));
  EXPECT_EQ(Read(folder + L"picture.bmp"), kNew);
  EXPECT_FALSE(Exists(folder + kLeftoverName)) << "the leftover in the long folder stayed";
}

TEST_F(FileReplaceTest, TakesEveryFormOfAPath) {
  ASSERT_TRUE(CreateDirectoryW(Long(folder_ + L"sub").c_str(), nullptr));
  std::wstring forward = folder_ + L"sub/forward.bmp";
  for (wchar_t& c : forward) c = c == L'\\' ? L'/' : c;
  std::wstring current(GetCurrentDirectoryW(0, nullptr), L'\0');
  current.resize(GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data()));
  ASSERT_TRUE(SetCurrentDirectoryW(folder_.c_str()));
  const struct {
    const char* what;
    std::wstring given;
    std::wstring written;  // in the test folder
  } kCases[] = {
      {"forward slashes", forward, L"sub\\forward.bmp"},
      {"dot and dot-dot", folder_ + L"sub\\.\\..\\sub\\dots.bmp", L"sub\\dots.bmp"},
      {"already without a length limit", Long(folder_ + L"long.bmp"), L"long.bmp"},
      {"relative to the current folder", L"sub\\relative.bmp", L"sub\\relative.bmp"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(rt::WriteFileReplacing(c.given, kNew));
    EXPECT_EQ(Read(folder_ + c.written), kNew);
  }
  SetCurrentDirectoryW(current.c_str());
}

}  // namespace
