// Writing a file that replaces the target in one step, or as a new file beside
// taken names, under Wine, on real files: the bytes written, failures that
// leave everything as it was, the hidden temporary file, the removal of what
// killed saves left and of nothing else, names the file system cuts short,
// long folders.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <set>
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

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
constexpr DWORD kLeftoverAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY;

// The names of the program's temporary files in `folder`.
std::vector<std::wstring> TemporariesIn(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(Long(folder + L".capture-unsaved-*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    names.push_back(found.cFileName);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

// Sets when the file was made and last written to, `made` and `written`
// minutes ago.
void Age(const std::wstring& path, int made, int written) {
  const HANDLE file = CreateFileW(Long(path).c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE) << "cannot open " << ::testing::PrintToString(path);
  ULARGE_INTEGER now;
  FILETIME nowTime;
  GetSystemTimeAsFileTime(&nowTime);
  now.LowPart = nowTime.dwLowDateTime;
  now.HighPart = nowTime.dwHighDateTime;
  const auto ago = [&](int minutes) {
    ULARGE_INTEGER t;
    t.QuadPart = now.QuadPart - std::uint64_t(minutes) * 60 * 10'000'000;
    return FILETIME{t.LowPart, t.HighPart};
  };
  const FILETIME madeAt = ago(made), writtenAt = ago(written);
  EXPECT_TRUE(SetFileTime(file, &madeAt, &writtenAt, &writtenAt));
  CloseHandle(file);
}

// A write whose bytes come in two pieces, held up between them until
// Finish(): while it waits, the write is provably under way.
class PausedWrite {
 public:
  PausedWrite(const std::wstring& path, const Bytes& bytes, bool asNew = false) {
    std::future<void> paused = paused_.get_future();
    writer_ = std::thread([this, path, &bytes, asNew] {
      int calls = 0;
      std::future<void> resumed = resume_.get_future();
      const rt::BytePieces pieces = [&]() -> std::span<const std::uint8_t> {
        const std::size_t half = bytes.size() / 2;
        switch (calls++) {
          case 0:
            return std::span(bytes).first(half);
          case 1:
            paused_.set_value();
            resumed.wait();
            return std::span(bytes).subspan(half);
          default:
            return {};
        }
      };
      result_ = asNew ? rt::WriteFileAsNew(path, pieces)
                      : (rt::WriteFileReplacing(path, pieces) ? path : L"");
    });
    paused.wait();
  }
  ~PausedWrite() { Finish(); }

  // Lets the write go on; the path it wrote, empty when it failed.
  std::wstring Finish() {
    if (writer_.joinable()) {
      resume_.set_value();
      writer_.join();
    }
    return result_;
  }

 private:
  std::promise<void> paused_, resume_;
  std::wstring result_;
  std::thread writer_;
};

// Names the program gives its temporary files, taken from writes into
// `folder` while they were under way; free again afterwards.
std::vector<std::wstring> TemporaryNames(const std::wstring& folder, int count) {
  std::vector<std::wstring> names;
  for (int i = 0; i < count; ++i) {
    const std::wstring path = folder + L"harvest.bmp";
    PausedWrite write(path, kNew);
    const std::vector<std::wstring> seen = TemporariesIn(folder);
    EXPECT_EQ(seen.size(), 1u);
    if (!seen.empty()) names.push_back(seen[0]);
    EXPECT_EQ(write.Finish(), path);
    DeleteFileW(Long(path).c_str());
  }
  return names;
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
  const Bytes big = Counting(1u << 20);
  for (const bool asNew : {false, true}) {
    SCOPED_TRACE(asNew ? "as a new file" : "replacing");
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
    const std::wstring path = folder_ + L"big.bmp";
    PausedWrite write(path, big, asNew);
    const std::vector<std::wstring> seen = TemporariesIn(folder_);
    ASSERT_EQ(seen.size(), 1u) << "no temporary file, or more than one, while the write waits";
    const std::wstring& name = seen[0];
    EXPECT_EQ(name.size(), std::wstring(L".capture-unsaved-0123456789ABCDEF.tmp").size())
        << "the name is " << ::testing::PrintToString(name);
    EXPECT_TRUE(name.starts_with(L".capture-unsaved-") && name.ends_with(L".tmp"));
    EXPECT_TRUE(Attributes(folder_ + name) & FILE_ATTRIBUTE_HIDDEN);
    // Asked through a handle, Wine tells the stored attributes, not the ones
    // it adds for a name that starts with a dot. Reading attributes shares
    // with any open.
    const HANDLE file = CreateFileW(Long(folder_ + name).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                                    nullptr, OPEN_EXISTING, 0, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    EXPECT_TRUE(file != INVALID_HANDLE_VALUE && GetFileInformationByHandle(file, &info));
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    EXPECT_TRUE(info.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) << std::hex << info.dwFileAttributes;
    EXPECT_FALSE(Exists(path)) << "the target's name is there before the bytes are complete";
    EXPECT_EQ(write.Finish(), path);
    EXPECT_EQ(TreeOf(folder_), (Tree{{L"big.bmp", big}})) << "the temporary file was left";
  }
}

TEST_F(FileReplaceTest, TheNextWriteRemovesOnlyOldUnheldPlainLeftoversOfItsOwn) {
  const std::vector<std::wstring> names = TemporaryNames(folder_, 9);
  ASSERT_EQ(names.size(), 9u);
  std::wstring wrongCheck = names[0];
  wrongCheck[wrongCheck.size() - 5] = wrongCheck[wrongCheck.size() - 5] == L'0' ? L'1' : L'0';
  const struct {
    const char* what;
    std::wstring name;  // in the test folder
    bool removed;
    DWORD attributes = kLeftoverAttributes;
    int made = 60, written = 60;  // minutes ago
    std::optional<std::pair<DWORD, DWORD>> heldWith = std::nullopt;  // access and share mode
    const wchar_t* secondName = nullptr;
  } kCases[] = {
      {"an old leftover", names[0], true},
      {"another old leftover", names[1], true},
      {"a leftover made just now", names[2], false, kLeftoverAttributes, 0, 0},
      {"an old leftover written to a minute ago", names[3], false, kLeftoverAttributes, 60, 1},
      {"a leftover written to in the future", names[4], false, kLeftoverAttributes, 60, -60},
      // What a user makes: Wine reports it hidden by its name alone.
      {"an old file of a leftover's name not stored hidden", names[5], false,
       FILE_ATTRIBUTE_NORMAL},
      {"an old leftover another program reads and lets others delete", names[6], false,
       kLeftoverAttributes, 60, 60, std::pair{GENERIC_READ, kShareAll}},
      {"an old leftover with a second name", names[7], false, kLeftoverAttributes, 60, 60,
       std::nullopt, L"second name.bmp"},
      {"an old leftover in another folder", L"other\\" + names[8], false},
      {"check digits that do not fit", wrongCheck, false},
      {"a name without the dot", names[0].substr(1), false},
      {"a longer name", names[0] + L".bak", false},
      {"another program's file", L".unsaved.tmp", false},
  };
  ASSERT_TRUE(CreateDirectoryW(Long(folder_ + L"other").c_str(), nullptr));
  std::vector<HANDLE> holders;
  for (const auto& c : kCases) {
    const std::wstring path = folder_ + c.name;
    Make(path, kOld, c.attributes);
    if (c.secondName) {
      ASSERT_TRUE(CreateHardLinkW(Long(folder_ + c.secondName).c_str(), Long(path).c_str(), nullptr));
    }
    Age(path, c.made, c.written);
    if (c.heldWith) {
      holders.push_back(CreateFileW(Long(path).c_str(), c.heldWith->first, c.heldWith->second,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
      ASSERT_NE(holders.back(), INVALID_HANDLE_VALUE) << c.what;
    }
  }
  const std::wstring folderOfName = folder_ + L"folder\\";
  ASSERT_TRUE(CreateDirectoryW(Long(folderOfName).c_str(), nullptr));
  // A folder cannot be given a harvested name that is still in the table:
  // one of its own, made the way the program names its files.
  const std::wstring hiddenFolder = folderOfName + TemporaryNames(folderOfName, 1).at(0);
  ASSERT_TRUE(CreateDirectoryW(Long(hiddenFolder).c_str(), nullptr));
  SetFileAttributesW(Long(hiddenFolder).c_str(), FILE_ATTRIBUTE_HIDDEN);
  Age(hiddenFolder, 60, 60);
  // A save under way in the same folder, its temporary file fresh and held.
  PausedWrite running(folder_ + L"running.bmp", kNew);

  ASSERT_TRUE(rt::WriteFileReplacing(folder_ + L"new.bmp", kNew));
  EXPECT_TRUE(rt::WriteFileReplacing(folderOfName + L"new.bmp", kNew));
  for (HANDLE h : holders) CloseHandle(h);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(folder_ + c.name), c.removed ? std::nullopt : std::optional(kOld));
    if (c.secondName) {
      EXPECT_EQ(Read(folder_ + c.secondName), kOld);
    }
  }
  EXPECT_TRUE(Attributes(hiddenFolder) & FILE_ATTRIBUTE_DIRECTORY) << "a folder was removed";
  EXPECT_EQ(running.Finish(), folder_ + L"running.bmp") << "the running save lost its file";
  EXPECT_EQ(Read(folder_ + L"running.bmp"), kNew);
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
  const std::wstring visible = folder_ + TemporaryNames(folder_, 1).at(0);
  Make(visible, kOld);
  Age(visible, 60, 60);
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
  const std::wstring leftover = folder + TemporaryNames(folder, 1).at(0);
  Make(leftover, kOld, kLeftoverAttributes);
  Age(leftover, 60, 60);
  ASSERT_TRUE(rt::WriteFileReplacing(folder + L"picture.bmp", kNew));
  EXPECT_EQ(Read(folder + L"picture.bmp"), kNew);
  EXPECT_FALSE(Exists(leftover)) << "the leftover in the long folder stayed";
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

TEST_F(FileReplaceTest, AsANewFileTakesTheFirstFreeNumberedNameAndReplacesNothing) {
  const struct {
    const char* what;
    std::vector<std::wstring> taken;  // files, or folders when ending in a backslash
    std::wstring written;
  } kCases[] = {
      {"a free name", {}, L"a.jpg"},
      {"a taken name", {L"a.jpg"}, L"a (2).jpg"},
      {"taken up to (3)", {L"a.jpg", L"a (2).jpg", L"a (3).jpg"}, L"a (4).jpg"},
      {"a gap", {L"a.jpg", L"a (3).jpg"}, L"a (2).jpg"},
      {"taken by a folder and a read-only file", {L"a.jpg\\", L"a (2).jpg!"}, L"a (3).jpg"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RemoveTree(folder_);
    ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
    for (std::wstring name : c.taken) {
      if (name.ends_with(L"\\")) {
        ASSERT_TRUE(CreateDirectoryW(Long(folder_ + name).c_str(), nullptr));
      } else if (name.ends_with(L"!")) {
        name.pop_back();
        Make(folder_ + name, kOld, FILE_ATTRIBUTE_READONLY);
      } else {
        Make(folder_ + name, kOld);
      }
    }
    const Tree before = TreeOf(folder_);
    EXPECT_EQ(rt::WriteFileAsNew(folder_ + L"a.jpg", [given = false]() mutable {
      return std::exchange(given, true) ? std::span<const std::uint8_t>{} : std::span(kNew);
    }), folder_ + c.written);
    Tree after = before;
    after[c.written] = kNew;
    EXPECT_EQ(TreeOf(folder_), after);
  }
}

// Writers that all reach the moment of naming their file at once never share
// a name: each picture is whole under a name of its own.
TEST_F(FileReplaceTest, WritersAtOnceAsNewFilesGetANameEach) {
  constexpr int kWriters = 6;
  std::vector<Bytes> pictures;
  for (int i = 0; i < kWriters; ++i) pictures.push_back(Counting(1000 + i));
  std::vector<std::unique_ptr<PausedWrite>> writes;
  for (const Bytes& picture : pictures) {
    writes.push_back(std::make_unique<PausedWrite>(folder_ + L"shot.jpg", picture, true));
  }
  std::vector<std::future<std::wstring>> results;
  for (auto& write : writes) {
    results.push_back(std::async(std::launch::async, [&write] { return write->Finish(); }));
  }
  std::set<std::wstring> names;
  Tree expected;
  for (int i = 0; i < kWriters; ++i) {
    const std::wstring path = results[i].get();
    ASSERT_TRUE(path.starts_with(folder_)) << ::testing::PrintToString(path);
    names.insert(path);
    expected[path.substr(folder_.size())] = pictures[i];
  }
  EXPECT_EQ(names.size(), std::size_t{kWriters});
  EXPECT_EQ(TreeOf(folder_), expected);
  EXPECT_TRUE(expected.contains(L"shot.jpg") && expected.contains(L"shot (6).jpg"));
}

// What a virus scanner, an indexer or a sync program does with a new file:
// opens it for reading the moment it can, without letting it be deleted,
// and keeps it open for a while.
class OpensOnArrival {
 public:
  explicit OpensOnArrival(const std::wstring& path) {
    watcher_ = std::thread([this, path] {
      while (!stop_) {
        const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                        0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
          held_ = file;
          return;
        }
      }
    });
  }
  ~OpensOnArrival() {
    stop_ = true;
    watcher_.join();
    if (held_) CloseHandle(held_);
  }
  // Whether it has the file open, after waiting for it a little.
  bool Opened() {
    for (int i = 0; i < 500 && !held_; ++i) Sleep(2);
    return held_ != nullptr;
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<HANDLE> held_{nullptr};
  std::thread watcher_;
};

// The file is complete the moment its name appears; another program opening
// it then, for reading and without delete sharing, changes nothing about the
// outcome. Many rounds: the other program comes in at a different moment
// after the name appears in each.
TEST_F(FileReplaceTest, AProgramThatOpensTheNewFileAtOnceLeavesTheWriteASuccess) {
  for (const bool asNew : {false, true}) {
    SCOPED_TRACE(asNew ? "as a new file" : "replacing, to a new name");
    int round = 0;
    for (; round < 40 && !HasFailure(); ++round) {
      RemoveTree(folder_);
      ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
      const std::wstring path = folder_ + L"scanned.bmp";
      OpensOnArrival scanner(path);
      const std::wstring written =
          asNew ? rt::WriteFileAsNew(path, [given = false]() mutable {
            return std::exchange(given, true) ? std::span<const std::uint8_t>{} : std::span(kNew);
          })
                : (rt::WriteFileReplacing(path, kNew) ? path : L"");
      EXPECT_EQ(written, path) << "in round " << round;
      EXPECT_TRUE(scanner.Opened()) << "the other program never had the file open";
      EXPECT_EQ(TreeOf(folder_), (Tree{{L"scanned.bmp", kNew}})) << "in round " << round;
    }
  }
}

// Wine cuts a name of more than 255 bytes in UTF-8 to 255 as it names a
// file, without a word; Windows holds 255 characters of any kind. A file is
// at exactly the name given, or the write fails and leaves the folder as it
// was, an earlier file under the shortened name included.
TEST_F(FileReplaceTest, ANameTheFileSystemCutsShortIsNeverReportedAsWritten) {
  const std::wstring name = std::wstring(100, L'中') + L".bmp";  // 304 bytes in UTF-8
  const std::wstring shortened = std::wstring(85, L'中');           // 255 bytes
  for (const bool asNew : {false, true}) {
    for (const bool earlier : {false, true}) {
      SCOPED_TRACE(std::string(asNew ? "as a new file" : "replacing") +
                   (earlier ? ", over a file of the shortened name" : ""));
      RemoveTree(folder_);
      ASSERT_TRUE(CreateDirectoryW(Long(folder_).c_str(), nullptr));
      if (earlier) Make(folder_ + shortened, kOld);
      const Tree before = TreeOf(folder_);
      const std::wstring written =
          asNew ? rt::WriteFileAsNew(folder_ + name, [given = false]() mutable {
            return std::exchange(given, true) ? std::span<const std::uint8_t>{} : std::span(kNew);
          })
                : (rt::WriteFileReplacing(folder_ + name, kNew) ? folder_ + name : L"");
      if (written.empty()) {
        EXPECT_EQ(TreeOf(folder_), before);
      } else {
        EXPECT_EQ(written, folder_ + name);
        Tree after = before;
        after[name] = kNew;
        EXPECT_EQ(TreeOf(folder_), after);
      }
    }
  }
}

}  // namespace
