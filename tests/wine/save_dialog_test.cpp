// The save dialog unit under Wine, driven from inside its own modal loop: the
// folder it opens in on every use, the full path it returns, what a cancel
// keeps, its owner, and a caller outside any apartment.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <utility>
#include <vector>

#include "capture/capture_window.h"
#include "runtime/units.h"
#include "runtime/window.h"
#include "tests/wine/win_test_support.h"

const rt::UnitTemplate kSaveDialogUnits[] = {
    {L"dialog", L"", {0, 0, 26, 26}, false, false, rt::Pointer::Arrow, kSaveDialog},
};
extern const rt::WindowTemplate kSaveDialogWindow{
    .name = L"save dialog", .rect = {0, 0, 200, 100}, .settings = {}, .units = kSaveDialogUnits,
    .bindings = {}};

namespace {

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

std::wstring TextOf(HWND hwnd) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(hwnd)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(hwnd, text.data(), static_cast<int>(text.size()))));
  return text;
}

// The dialogs this thread shows, leaving out the boxes a dialog shows itself.
std::vector<HWND> ShownDialogs() {
  std::vector<HWND> found;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND h, LPARAM p) {
        const HWND owner = GetWindow(h, GW_OWNER);
        if (IsWindowVisible(h) && ClassOf(h) == L"#32770" && !(owner && ClassOf(owner) == L"#32770")) {
          reinterpret_cast<std::vector<HWND>*>(p)->push_back(h);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// The dialog's file-name field: its only edit field.
HWND NameField(HWND dialog) {
  HWND field = nullptr;
  EnumChildWindows(
      dialog,
      [](HWND h, LPARAM p) {
        if (IsWindowVisible(h) && ClassOf(h) == L"Edit") {
          *reinterpret_cast<HWND*>(p) = h;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&field));
  return field;
}

void Press(HWND dialog, int id) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// A name typed into the file-name field and OK pressed.
void Enter(HWND dialog, const std::wstring& name) {
  SetWindowTextW(NameField(dialog), name.c_str());
  Press(dialog, IDOK);
}

// Takes one step in the dialog on each tick of a thread timer, which runs
// inside the dialog's modal loop. A dialog still shown long after the last
// step is cancelled, so that a failing test ends.
class DialogDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  explicit DialogDriver(std::vector<Step> steps) : steps_(std::move(steps)) {
    current_ = this;
    timer_ = SetTimer(nullptr, 0, 20, Tick);
  }
  ~DialogDriver() {
    KillTimer(nullptr, timer_);
    current_ = nullptr;
  }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;

  bool allStepsTaken() const { return next_ == steps_.size(); }
  bool cancelledLate() const { return cancelledLate_; }

 private:
  static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->TakeStep();
  }
  void TakeStep() {
    const std::vector<HWND> dialogs = ShownDialogs();
    if (dialogs.empty()) return;
    if (next_ < steps_.size()) {
      steps_[next_++](dialogs.front());
    } else if (++idleTicks_ > 500) {
      cancelledLate_ = true;
      Press(dialogs.front(), IDCANCEL);
    }
  }

  static inline DialogDriver* current_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  int idleTicks_ = 0;
  bool cancelledLate_ = false;
  UINT_PTR timer_ = 0;
};

std::wstring CurrentFolder() {
  wchar_t folder[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, folder);
  return folder;
}

class SaveDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH + 1] = {};
    ASSERT_NE(GetTempPathW(MAX_PATH + 1, temp), 0u);
    root_ = std::wstring(temp) + L"capture_save_dialog_test";
    start_ = root_ + L"\\start";
    other_ = root_ + L"\\other";
    TearDown();
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(start_.c_str(), nullptr));
    ASSERT_TRUE(CreateDirectoryW(other_.c_str(), nullptr));
    ASSERT_TRUE(window_);
    window_.Show();
    dialog().SetInitialFolder(start_);
  }
  void TearDown() override {
    RemoveDirectoryW(start_.c_str());
    RemoveDirectoryW(other_.c_str());
    RemoveDirectoryW(root_.c_str());
  }

  rt::CommonDlg& dialog() { return window_->Get<rt::CommonDlg>(L"dialog"); }

  // Opens the dialog and takes `steps` in it; false when they were not all
  // taken or the dialog had to be cancelled after them.
  bool Open(std::vector<DialogDriver::Step> steps, bool& confirmed) {
    DialogDriver driver(std::move(steps));
    confirmed = dialog().Open();
    wt::Pump();
    return driver.allStepsTaken() && !driver.cancelledLate();
  }

  wt::BuiltWindow window_{kSaveDialogWindow};
  std::wstring root_, start_, other_;
};

TEST_F(SaveDialogTest, OpensInItsFolderOnEveryUseAndReturnsTheFullPath) {
  const std::wstring folderBefore = CurrentFolder();
  std::wstring title, offered = L"(not read)", offeredAgain = L"(not read)";
  HWND owner = nullptr;
  bool ownerEnabled = true;
  bool confirmed = false;

  // First use: the user browses to another folder and saves there.
  ASSERT_TRUE(Open({[&](HWND d) {
                      title = TextOf(d);
                      offered = TextOf(NameField(d));
                      ownerEnabled = IsWindowEnabled(window_.hwnd()) != FALSE;
                      owner = GetWindow(d, GW_OWNER);
                      Enter(d, other_);  // a folder: the dialog goes there
                    },
                    [&](HWND d) { Enter(d, L"first"); }},
                   confirmed));
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(dialog().FileName(), other_ + L"\\first.jpg");
  EXPECT_FALSE(title.empty()) << "the system's own title";
  EXPECT_EQ(offered, L"");
  EXPECT_EQ(owner, window_.hwnd());
  EXPECT_FALSE(ownerEnabled) << "the dialog is modal to its window";

  // Second use: back in its own folder, with the confirmed name offered again.
  ASSERT_TRUE(Open({[&](HWND d) {
                     offeredAgain = TextOf(NameField(d));
                     Enter(d, L"second");
                   }},
                   confirmed));
  EXPECT_TRUE(confirmed);
  EXPECT_EQ(dialog().FileName(), start_ + L"\\second.jpg");
  EXPECT_EQ(offeredAgain, L"first.jpg");
  EXPECT_EQ(CurrentFolder(), folderBefore);
}

TEST_F(SaveDialogTest, ACancelReturnsFalseAndKeepsTheConfirmedName) {
  bool confirmed = false;
  ASSERT_TRUE(Open({[&](HWND d) { Enter(d, L"kept"); }}, confirmed));
  ASSERT_TRUE(confirmed);
  const std::wstring kept = start_ + L"\\kept.jpg";
  EXPECT_EQ(dialog().FileName(), kept);

  ASSERT_TRUE(Open({[&](HWND d) { Enter(d, other_); },
                    [&](HWND d) { SetWindowTextW(NameField(d), L"dropped"); },
                    [&](HWND d) { Press(d, IDCANCEL); }},
                   confirmed));
  EXPECT_FALSE(confirmed);
  EXPECT_EQ(dialog().FileName(), kept);
}

TEST_F(SaveDialogTest, ACallerOutsideAnyApartmentGetsFalseAndNoDialog) {
  std::future<bool> opened = std::async(std::launch::async, [this] { return dialog().Open(); });
  const bool ended = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!ended) {
    // A dialog shown on that thread: close it so the test can end.
    EnumWindows(
        [](HWND h, LPARAM p) {
          if (GetWindow(h, GW_OWNER) == reinterpret_cast<HWND>(p) && ClassOf(h) == L"#32770") {
            PostMessageW(h, WM_COMMAND, IDCANCEL, 0);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(window_.hwnd()));
  }
  EXPECT_TRUE(ended) << "a dialog was shown on a thread outside any apartment";
  EXPECT_FALSE(opened.get());
  EXPECT_EQ(dialog().FileName(), L"");
}

}  // namespace
