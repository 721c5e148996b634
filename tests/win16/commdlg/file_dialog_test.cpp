// The Open and Save As dialogs driven by keys and clicks while their modal loop runs: choosing,
// refusing, overwriting, navigating, cancelling, and what ends up in the caller's record.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/win16/commdlg/drive_fixture.h"
#include "win16/commdlg.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/dos_path.h"
#include "win16/testing/golden.h"
#include "win16/testing/system_look.h"
#include "win16/testing/test_desktop.h"
#include "win16/user.h"
#include "win16/user/frames/look.h"
#include "win16/user/input/idle.h"

namespace {

using win16::testing::Modifiers;

// Opens the real dialogs on a scratch drive C and operates them as a user would. GetOpenFileName
// and GetSaveFileName return only once the dialog closes, so a test first queues its steps with
// Then and its helpers, and the Idle hook runs them from inside the dialog's own loop. Checks on
// the open dialog therefore sit within steps, while those on the record, file_ and the current
// folder follow the call. Message boxes wait for an answer, which has to be queued as well.
const char kHexFilter[] = "HEX File (*.hex)\0*.hex\0All Files (*.*)\0*.*\0";
// Description and pattern alternate, each closed by a NUL. The last one written ends the pattern,
// and the literal's own NUL after it ends the list.
const char kBinFilter[] = "BIN File (*.bin)\0*.bin\0";
const win16::ResourceTable kNoResources{nullptr, 0};

LRESULT CALLBACK OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Sets up files, an owner window and the idle hook for each test. Steps may capture a test's
// locals by reference, because they run before the dialog call in that test returns.
class FileDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_.File("FW/NEW.HEX");
    drives_.File("FW/OLD.HEX");
    drives_.File("FW/readme.txt");
    // Matches *.hex but is absent from the lists the tests expect: names that start with a dot are
    // not shown.
    drives_.File("FW/.hidden.hex");
    drives_.Folder("FW/SUB");
    drives_.File("DUMP/OUT.BIN");
    // Needs the drive map that the constructor of drives_ has already put in place; its destructor
    // resets the current folder.
    ASSERT_TRUE(win16::SetCurrentDosDirectory("C:\\FW"));
    desktop_.AnswerBoxesWith(-1);  // boxes wait for an answer the test queues
    WNDCLASS wc{};
    wc.lpfnWndProc = OwnerProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "FileDialogOwner";
    RegisterClass(&wc);
    // An instance of its own, so that the screenshot test can switch the 3-D look for this owner.
    instance_ = win16::CreateModuleInstance(&kNoResources);
    owner_ = CreateWindow("FileDialogOwner", "Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600,
                          440, HWND(), HMENU(), instance_, nullptr);
    // The owner's first messages are handled before the hook is set, so they do not mix with a
    // dialog's idle moments.
    win16::testing::PumpMessages();
    win16::SetUserIdleHook(&FileDialogTest::Idle, this);
  }
  void TearDown() override {
    // The hook holds a pointer to this fixture, so it has to go before the fixture does.
    win16::SetUserIdleHook(nullptr, nullptr);
    win16::DestroyModuleInstance(instance_);
  }

  OPENFILENAME Record(const char* filter, DWORD flags) {
    OPENFILENAME ofn{};
    // The size of the 16-bit record, not sizeof: the dialogs refuse other sizes, as a test below
    // shows.
    ofn.lStructSize = kOpenFileNameSize16;
    ofn.hwndOwner = owner_;
    ofn.lpstrFilter = filter;
    // Points into the fixture and is not cleared here, so the path chosen in one dialog is the
    // starting text of the next one in the same test.
    ofn.lpstrFile = file_;
    ofn.nMaxFile = sizeof file_;
    ofn.Flags = flags;
    return ofn;
  }

  // Steps run one per idle moment of the dialog's loop (after the input of the previous one
  // has been handled). When they run out the dialog is cancelled, so a test cannot hang.
  void Then(std::function<void()> step) { steps_.push_back(std::move(step)); }
  void ThenType(const char* text) {
    // Copies the pointer, not the characters, so the text must live until the dialog closes.
    // String literals do.
    Then([=] { win16::testing::TypeText(text); });
  }
  void ThenKey(UINT vk, Modifiers mods = {}) {
    Then([=] { win16::testing::PressKey(vk, mods); });
  }
  // Queue this ahead of the key that brings up the box, so that the answer is already waiting.
  void ThenAnswerNextBox(int id) {
    Then([this, id] { desktop_.QueueBoxAnswer(id); });
  }

  // The active window is taken to be the file dialog, so the helpers that read its controls must
  // run while no message box is in front.
  HWND Dialog() const { return GetActiveWindow(); }
  std::string Text(int id) {
    char buffer[512];
    GetDlgItemText(Dialog(), id, buffer, sizeof buffer);
    return buffer;
  }
  // The count and get messages are parameters so that one loop serves both list boxes and combo
  // boxes.
  std::vector<std::string> Items(int id, UINT count, UINT get) {
    std::vector<std::string> out;
    HWND list = GetDlgItem(Dialog(), id);
    int n = static_cast<int>(SendMessage(list, count, 0, 0));
    for (int i = 0; i < n; ++i) {
      char buffer[512] = "";
      SendMessage(list, get, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      out.push_back(buffer);
    }
    return out;
  }
  std::vector<std::string> Files() { return Items(lst1, LB_GETCOUNT, LB_GETTEXT); }
  std::vector<std::string> Folders() { return Items(lst2, LB_GETCOUNT, LB_GETTEXT); }
  // Double-clicks item `index` of list `id` of the open dialog.
  void DoubleClickItem(int id, int index) {
    HWND list = GetDlgItem(Dialog(), id);
    RECT r{};
    SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&r));
    // Aims 10 pixels into the item at half its height. The coordinates of a 16-bit POINT are 16
    // bits wide, hence the casts. The item must be scrolled into view for the click to hit it.
    POINT p{static_cast<int16_t>(r.left + 10), static_cast<int16_t>((r.top + r.bottom) / 2)};
    ClientToScreen(list, &p);
    win16::testing::DoubleClickAt(p.x, p.y);
  }
  const std::vector<win16::user::MessageBoxInfo>& Boxes() { return desktop_.Boxes(); }

  // Declared first and so destroyed last: the drive map stays in place until the desktop is gone.
  commdlg_test::ScratchDrives drives_;
  win16::testing::TestDesktop desktop_;
  HINSTANCE instance_;
  HWND owner_;
  char file_[260] = "";
  std::deque<std::function<void()>> steps_;
  int idleRounds_ = 0;

 private:
  static bool Idle(void* context) {
    auto* self = static_cast<FileDialogTest*>(context);
    // Lets pending input finish first, so that a step sees the full effect of the one before.
    if (win16::testing::Headless()->PendingEvents())
      return true;
    if (!self->steps_.empty()) {
      // Taken off the queue before it runs, so that a nested call to this hook during the step
      // would find the next step, not the same one again.
      auto step = std::move(self->steps_.front());
      self->steps_.pop_front();
      step();
      self->idleRounds_ = 0;
      return true;
    }
    // Counts idle calls with no step left. After 50 the test is failed and Esc is pressed, and the
    // count starts afresh in case one Esc is not enough.
    if (++self->idleRounds_ > 50) {
      ADD_FAILURE() << "the dialog outlived its steps";
      win16::testing::PressKey(VK_ESCAPE);
      self->idleRounds_ = 0;
      return true;
    }
    return false;
  }
};

TEST_F(FileDialogTest, OpenShowsTheFolderAndChoosesAListedFileByDoubleClick) {
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  Then([&] {
    HWND dialog = Dialog();
    char title[64];
    GetWindowText(dialog, title, sizeof title);
    EXPECT_STREQ(title, "Open");
    EXPECT_FALSE(IsWindowEnabled(owner_));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, edt1));
    EXPECT_EQ(Text(edt1), "*.hex");
    EXPECT_EQ(Text(stc1), "C:\\FW");
    EXPECT_EQ(Files(), (std::vector<std::string>{"NEW.HEX", "OLD.HEX"}));
    // The path as a tree, the folder listed marked, its subfolders below it.
    EXPECT_EQ(Folders(), (std::vector<std::string>{"c:\\", "FW", "SUB"}));
    EXPECT_EQ(SendDlgItemMessage(dialog, lst2, LB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(Items(cmb1, CB_GETCOUNT, CB_GETLBTEXT),
              (std::vector<std::string>{"HEX File (*.hex)", "All Files (*.*)"}));
    // Each drive with the label made of its host folder's name, cut to 11 characters.
    EXPECT_EQ(Items(cmb2, CB_GETCOUNT, CB_GETLBTEXT),
              (std::vector<std::string>{"c: commdlg-tes", "d: no-such-fol"}));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dialog, chx1)));
    DoubleClickItem(lst1, 1);
  });
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\FW\\OLD.HEX");
  EXPECT_EQ(ofn.nFileOffset, 6);
  EXPECT_EQ(ofn.nFileExtension, 10);
  EXPECT_EQ(ofn.nFilterIndex, 1u);
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(steps_.empty());
}

TEST_F(FileDialogTest, TypedPathsInAnyCaseResolveThroughTheDriveMap) {
  struct Case {
    const char* typed;
    const char* chosen;
  };
  // An existing file comes back with the spelling it has on the drive, whatever case was typed,
  // and the detour through sub\.. is removed from the result.
  for (Case c : {Case{"c:\\fw\\new.hex", "C:\\FW\\NEW.HEX"},
                 Case{"sub\\..\\old.hex", "C:\\FW\\OLD.HEX"}, Case{"New.Hex", "C:\\FW\\NEW.HEX"}}) {
    SCOPED_TRACE(c.typed);
    OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
    ThenType(c.typed);
    ThenKey(VK_RETURN);
    ASSERT_TRUE(GetOpenFileName(&ofn));
    EXPECT_STREQ(file_, c.chosen);
  }
  // Choosing elsewhere moves the current folder, unless the caller keeps it.
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_NOCHANGEDIR);
  ThenType("\\dump\\out.bin");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\DUMP\\OUT.BIN");
  EXPECT_EQ(win16::CurrentDosDirectory(), "C:\\FW");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileDialogTest, MissingFileIsRefusedWithABoxAndCancelLeavesTheBufferAlone) {
  // The name already in the buffer is what the dialog first shows, and typing replaces it.
  std::strcpy(file_, "START.HEX");
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  Then([&] { EXPECT_EQ(Text(edt1), "START.HEX"); });
  ThenAnswerNextBox(IDOK);
  ThenType("nothere.hex");
  ThenKey(VK_RETURN);
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(
        Boxes()[0].text,
        "C:\\FW\\nothere.hex\nFile not found.\nPlease verify the correct filename was given.");
    EXPECT_EQ(Boxes()[0].caption, "Open");
    EXPECT_EQ(Boxes()[0].owner, Dialog());
    EXPECT_EQ(Text(edt1), "nothere.hex");  // still open, the name kept for correcting
  });
  ThenKey(VK_ESCAPE);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  // Both a cancel and a failure return FALSE; an error code of 0 is what marks the cancel.
  EXPECT_EQ(CommDlgExtendedError(), 0u);
  EXPECT_STREQ(file_, "START.HEX");
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(FileDialogTest, SaveAsAsksBeforeReplacingAndTakesNewNamesAtOnce) {
  OPENFILENAME ofn = Record(kBinFilter, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  Then([&] {
    char title[64];
    GetWindowText(Dialog(), title, sizeof title);
    EXPECT_STREQ(title, "Save As");
    EXPECT_EQ(Text(stc2), "Save File as &Type:");
  });
  // With No the dialog stays open, so the same name can be entered again below and accepted with
  // Yes.
  ThenAnswerNextBox(IDNO);
  ThenType("\\dump\\out.bin");
  ThenKey(VK_RETURN);
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "C:\\DUMP\\OUT.BIN already exists.\nDo you want to replace it?");
    EXPECT_EQ(Boxes()[0].buttons, (std::vector<int>{IDYES, IDNO}));
  });
  ThenAnswerNextBox(IDYES);
  ThenType("\\dump\\out.bin");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\DUMP\\OUT.BIN");
  EXPECT_EQ(Boxes().size(), 2u);
  // Without OFN_NOCHANGEDIR the folder of the chosen file becomes the current one.
  EXPECT_EQ(win16::CurrentDosDirectory(), "C:\\DUMP");

  // Forgets the two earlier boxes, so that the last check speaks for the second dialog alone.
  desktop_.ClearBoxes();
  ofn = Record(kBinFilter, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  ThenType("image.bin");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  // The path left in the buffer names the folder the next dialog starts in.
  EXPECT_STREQ(file_, "C:\\DUMP\\image.bin");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileDialogTest, PatternsTypesAndFoldersChangeTheLists) {
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  ThenType("*.txt");
  ThenKey(VK_RETURN);
  Then([&] {
    EXPECT_EQ(Files(), (std::vector<std::string>{"readme.txt"}));
    EXPECT_EQ(Text(edt1), "*.txt");
    // The type list brings its own pattern back.
    HWND types = GetDlgItem(Dialog(), cmb1);
    SetFocus(types);
    win16::testing::PressKey(VK_DOWN);
  });
  Then([&] {
    EXPECT_EQ(Files(), (std::vector<std::string>{"NEW.HEX", "OLD.HEX", "readme.txt"}));
    EXPECT_EQ(Text(edt1), "*.*");
    DoubleClickItem(lst2, 2);  // SUB, below the open FW
  });
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\FW\\SUB");
    EXPECT_EQ(Folders(), (std::vector<std::string>{"c:\\", "FW", "SUB"}));
    EXPECT_EQ(SendDlgItemMessage(Dialog(), lst2, LB_GETCURSEL, 0, 0), 2);
    EXPECT_TRUE(Files().empty());
    // From the keyboard: up the tree to FW and Enter opens it.
    SetFocus(GetDlgItem(Dialog(), lst2));
    win16::testing::PressKey(VK_UP);
    win16::testing::PressKey(VK_RETURN);
  });
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\FW");
    SetFocus(GetDlgItem(Dialog(), edt1));
  });
  ThenType("\\");
  ThenKey(VK_RETURN);
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\");
    EXPECT_EQ(Folders(), (std::vector<std::string>{"c:\\", "DUMP", "FW"}));
    win16::testing::AdvanceClock(1000);
    DoubleClickItem(lst2, 0);  // the root that is listed already: nothing changes
  });
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\");
    SetFocus(GetDlgItem(Dialog(), edt1));
  });
  ThenType("fw\\new.hex");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\FW\\NEW.HEX");
  EXPECT_EQ(ofn.nFilterIndex, 2u);
}

TEST_F(FileDialogTest, ALongFolderLineKeepsTheDriveAndTheLastFolders) {
  drives_.File("ZELNORAK/UPDATES/FIRMWARE/KETRA/CDR420/RELEASES/NEW.HEX");
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  // Entering a folder opens it in the dialog instead of choosing it.
  ThenType("\\zelnorak\\updates\\firmware\\ketra\\cdr420\\releases");
  ThenKey(VK_RETURN);
  Then([&] {
    std::string line = Text(stc1);
    // "C:\...\" is 7 characters and "\CDR420\RELEASES" is 16. The middle is left out as the text
    // between them, so its exact form is not tested.
    EXPECT_EQ(line.substr(0, 7), "C:\\...\\") << line;
    EXPECT_EQ(line.substr(line.size() - 16), "\\CDR420\\RELEASES") << line;
    EXPECT_EQ(Files(), (std::vector<std::string>{"NEW.HEX"}));
  });
  // The list and the choice still work on the whole folder.
  ThenType("new.hex");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\ZELNORAK\\UPDATES\\FIRMWARE\\KETRA\\CDR420\\RELEASES\\NEW.HEX");
}

TEST_F(FileDialogTest, AnUnreadableDriveIsReportedAndTheDialogStaysUsable) {
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  ThenAnswerNextBox(IDOK);
  Then([&] {
    SetFocus(GetDlgItem(Dialog(), cmb2));
    win16::testing::PressKey(VK_DOWN);  // d:, whose host folder is missing
  });
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.substr(0, 4), "D:\\\n");
    // After the failed change the dialog must be back on the old folder with its file list intact.
    EXPECT_EQ(Text(stc1), "C:\\FW");
    EXPECT_EQ(Files(), (std::vector<std::string>{"NEW.HEX", "OLD.HEX"}));
    SetFocus(GetDlgItem(Dialog(), edt1));
  });
  ThenType("new.hex");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\FW\\NEW.HEX");
}

TEST_F(FileDialogTest, TheReadOnlyBoxShowsUnlessHiddenAndItsStateComesBack) {
  char title[20] = "unchanged";
  OPENFILENAME ofn = Record(kHexFilter, OFN_FILEMUSTEXIST);
  ofn.lpstrFileTitle = title;
  ofn.nMaxFileTitle = sizeof title;
  Then([&] {
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(Dialog(), chx1)));
    EXPECT_FALSE(IsDlgButtonChecked(Dialog(), chx1));
    win16::testing::ClickControl(Dialog(), chx1);
  });
  Then([&] {
    EXPECT_TRUE(IsDlgButtonChecked(Dialog(), chx1));
    SetFocus(GetDlgItem(Dialog(), edt1));
  });
  ThenType("old.hex");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  // The box was ticked by a click, not by the caller, so the flag must have been written back into
  // the record.
  EXPECT_TRUE(ofn.Flags & OFN_READONLY);
  EXPECT_STREQ(title, "OLD.HEX");
}

TEST_F(FileDialogTest, AStartFolderThatVanishedIsReportedOnceTheDialogShows) {
  // The folder has to exist while it is made current; it is deleted just after.
  ASSERT_TRUE(win16::SetCurrentDosDirectory("C:\\FW\\SUB"));
  std::filesystem::remove(drives_.Host("FW/SUB"));
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  desktop_.QueueBoxAnswer(IDOK);  // the box comes before the first step could queue it
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text.substr(0, 10), "C:\\FW\\SUB\n");
    EXPECT_TRUE(IsWindowVisible(Boxes()[0].owner));
    EXPECT_TRUE(Files().empty());
  });
  // The parent is still reachable by name even though the folder it starts from is gone.
  ThenType("..\\new.hex");
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_STREQ(file_, "C:\\FW\\NEW.HEX");
}

TEST_F(FileDialogTest, ABufferTooSmallFailsWithItsCodeAndLeavesTheBufferAlone) {
  std::strcpy(file_, "A.HEX");
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  ofn.nMaxFile = 13;  // "C:\FW\NEW.HEX" needs 14 with its NUL
  ThenType("new.hex");
  ThenKey(VK_RETURN);
  EXPECT_FALSE(GetOpenFileName(&ofn));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // The path that did not fit must not be copied in part.
  EXPECT_STREQ(file_, "A.HEX");
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(FileDialogTest, OnlyTheSixteenBitRecordSizeIsTaken) {
  // No steps are queued, because the call must fail before a dialog opens.
  for (DWORD size : {DWORD{0}, DWORD{71}, DWORD{sizeof(OPENFILENAME)}}) {
    OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY);
    ofn.lStructSize = size;
    EXPECT_FALSE(GetOpenFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    EXPECT_FALSE(GetSaveFileName(&ofn));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
  }
  EXPECT_EQ(GetActiveWindow(), owner_);
}

TEST_F(FileDialogTest, ScreenshotsOfBothDialogsInEachLook) {
  struct Shot {
    const char* name;
    bool save;
    const char* filter;
    bool ctl3d;  // the owner's instance registered with the 3-D controls library
    win16::SystemLook look;
  };
  constexpr win16::SystemLook k31 = win16::SystemLook::Windows31;
  constexpr win16::SystemLook k95 = win16::SystemLook::Windows95;
  for (Shot s : {Shot{"filedialog-open", false, kHexFilter, false, k31},
                 Shot{"filedialog-save", true, kBinFilter, false, k31},
                 Shot{"filedialog-open-3d", false, kHexFilter, true, k31},
                 Shot{"filedialog-open-95", false, kHexFilter, false, k95},
                 Shot{"filedialog-save-95", true, kBinFilter, false, k95}}) {
    SCOPED_TRACE(s.name);
    // Set anew in each round and undone at its end, unlike the 3-D look of the instance, which is
    // switched off after the loop.
    win16::testing::ScopedSystemLook look(s.look);
    win16::SetInstance3DLook(instance_, s.ctl3d);
    OPENFILENAME ofn = Record(s.filter, OFN_HIDEREADONLY);
    bool grey = s.ctl3d || s.look == k95;
    Then([&] {
      // Windows 3.1 gives the dialog its owner's look, grey 3-D or flat white; Windows 95 draws
      // it in 3-D whatever the owner.
      EXPECT_EQ(win16::testing::ClientPixel(Dialog(), 2, 2) & 0xFFFFFF,
                grey ? 0xC0C0C0u : 0xFFFFFFu);
      EXPECT_TRUE(win16::testing::MatchesGolden(win16::testing::CaptureWindow(Dialog()), s.name));
      // The shot is taken before Esc closes the dialog, and the cancel leaves file_ empty, so the
      // next picture starts from the same state.
      win16::testing::PressKey(VK_ESCAPE);
    });
    EXPECT_FALSE(s.save ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn));
  }
  win16::SetInstance3DLook(instance_, false);
}

// Host names in the dialogs, in each code page: the lists show each name converted or under its
// alias, a listed name typed back (in another case) opens its host file, and Save As makes a new
// name typed in the code page under its UTF-8 name.
struct CodePageNames {
  const char* label;
  int codePage;
  std::vector<std::string> rootFolders;  // the tree in C:\: the drive, then its folders
  std::string mixedFolder;               // "ünï ファーム" as shown
  std::vector<std::string> mixedFiles;  // "Téléchargements.hex" and "ünï ファーム.hex" as listed
  std::string mixedFile;                // "ünï ファーム.hex" as shown
  std::string typedBack;                // that name typed in another case
  std::string newName;                  // a new name in the code page, and its UTF-8 host name
  std::string newHostName;
};

// Sets the code page before the desktop opens (the fixture's members), so that its fonts are
// those of the code page, and puts it back after. A Japanese system's GUI font is its own
// ("MS P Gothic" in full-width letters).
class CodePageForTest {
 public:
  explicit CodePageForTest(int codePage) : saved_(win16::MutableSystemProfile()) {
    win16::MutableSystemProfile().codePage = codePage;
    if (codePage == 932)
      win16::MutableSystemProfile().guiFace =
          "\x82\x6C\x82\x72 \x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
  }
  ~CodePageForTest() {
    win16::MutableSystemProfile().codePage = saved_.codePage;
    win16::MutableSystemProfile().guiFace = saved_.guiFace;
  }

 private:
  win16::SystemProfile saved_;
};

class HostNamesDialogTest : private CodePageForTest,
                            public FileDialogTest,
                            public ::testing::WithParamInterface<CodePageNames> {
 protected:
  HostNamesDialogTest() : CodePageForTest(GetParam().codePage) {}
  void SetUp() override {
    FileDialogTest::SetUp();
    drives_.File("ünï ファーム/ünï ファーム.hex", "mixed");
    drives_.File("ünï ファーム/Téléchargements.hex", "latin");
    drives_.File("Téléchargements/Документы.hex", "cyrillic");
    drives_.Folder("Документы");
  }
};

void PrintTo(const CodePageNames& names, std::ostream* os) {
  *os << "code page " << names.label;
}

TEST_P(HostNamesDialogTest, ListOpenSaveAndTypeBack) {
  const CodePageNames& c = GetParam();
  OPENFILENAME ofn = Record(kHexFilter, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST);
  ThenType("C:\\");
  ThenKey(VK_RETURN);
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\");
    EXPECT_EQ(Folders(), c.rootFolders);
    EXPECT_TRUE(win16::testing::MatchesGolden(win16::testing::CaptureWindow(Dialog()),
                                              std::string("filedialog-names-") + c.label));
  });
  ThenType(c.mixedFolder.c_str());
  ThenKey(VK_RETURN);
  Then([&] {
    EXPECT_EQ(Text(stc1), "C:\\" + c.mixedFolder);
    EXPECT_EQ(Files(), c.mixedFiles);
  });
  ThenType(c.typedBack.c_str());
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetOpenFileName(&ofn));
  EXPECT_EQ(std::string(file_), "C:\\" + c.mixedFolder + "\\" + c.mixedFile);
  EXPECT_EQ(win16::DosToHost(file_), drives_.Host("ünï ファーム/ünï ファーム.hex"));
  OFSTRUCT info;
  HFILE file = OpenFile(file_, &info, OF_READ);
  ASSERT_NE(file, HFILE_ERROR);
  char text[8] = {};
  EXPECT_EQ(_lread(file, text, sizeof text), 5u);
  EXPECT_STREQ(text, "mixed");
  _lclose(file);

  ofn = Record(kBinFilter, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT);
  ThenType(c.newName.c_str());
  ThenKey(VK_RETURN);
  ASSERT_TRUE(GetSaveFileName(&ofn));
  EXPECT_EQ(std::string(file_), "C:\\" + c.mixedFolder + "\\" + c.newName);
  file = _lcreat(file_, 0);
  ASSERT_NE(file, HFILE_ERROR);
  _lclose(file);
  EXPECT_TRUE(std::filesystem::exists(drives_.Host("ünï ファーム/" + c.newHostName)));
  EXPECT_TRUE(Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(
    CodePages, HostNamesDialogTest,
    ::testing::Values(CodePageNames{"1252",
                                    1252,
                                    {"c:\\", "______~1", "DUMP", "FW",
                                     "T\xE9l\xE9"
                                     "chargements",
                                     "\xDCN\xCF___~1"},
                                    "\xDCN\xCF___~1",
                                    {"T\xE9l\xE9"
                                     "chargements.hex",
                                     "\xDCN\xCF___~1.HEX"},
                                    "\xDCN\xCF___~1.HEX",
                                    "\xDCn\xCF___~1.hex",
                                    "\xD6konomie.bin",
                                    "Ökonomie.bin"},
                      CodePageNames{"932",
                                    932,
                                    {"c:\\", "_N_\x83t~1", "DUMP", "FW", "T_L_CH~1",
                                     "\x84"
                                     "D\x84\x80\x84{\x84\x85\x84}\x84u\x84~\x84\x84\x84\x8D"},
                                    "_N_\x83t~1",
                                    {"_N_\x83t~1.HEX", "T_L_CH~1.HEX"},
                                    "_N_\x83t~1.HEX",
                                    "_n_\x83t~1.hex",
                                    "\x83t\x83@\x81[\x83\x80.bin",
                                    "ファーム.bin"}),
    [](const ::testing::TestParamInfo<CodePageNames>& info) {
      return std::string("cp") + info.param.label;
    });

}  // namespace
