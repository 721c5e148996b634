// Message boxes: what the responder sees, buttons and keys, modality, size and place, looks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/win16/user/dialogs/dialog_fixture.h"
#include "win16/kernel/system_profile.h"
#include "win16/testing/system_look.h"
#include "win16/user/dialogs/message_box.h"
#include "win16/user/sound/system_sounds.h"
#include "win16/user/windows/window.h"

namespace win16::testing {
namespace {

using user::BoxIcon;

// Checks MessageBox from outside and from within its modal loop. Since the call returns only after
// an answer, a test first queues a button id with QueueBoxAnswer, or hands Then a step that runs
// while the box is up, inspects it and pushes the key that ends it. What a step sees goes into
// locals of the test and is checked after the call returns. The desktop's Boxes() list keeps a
// record of each box shown, in order, and outlives the box windows.
class MessageBoxTest : public DialogFixture {
 protected:
  HWND MakeOwner(int x = 40, int y = 40) {
    HWND w = CreateWindow("#32770", "Owner", WS_POPUP | WS_CAPTION | WS_VISIBLE, x, y, 300, 200,
                          HWND(), HMENU(), instance_, nullptr);
    // Handles the messages of the new window first, so the box starts from a settled, active
    // owner.
    Pump();
    return w;
  }
  // The box that is up now (the active window while it runs).
  HWND Box() { return GetActiveWindow(); }
};

TEST_F(MessageBoxTest, ResponderSeesEverythingAndItsAnswerComesBack) {
  HWND owner = MakeOwner();
  // Must come before MessageBox, which would otherwise wait for input that this test does not
  // send.
  desktop_->QueueBoxAnswer(IDNO);
  int r = MessageBox(owner, "Line one\nLine two", "Title",
                     MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_EQ(r, IDNO);
  ASSERT_EQ(desktop_->Boxes().size(), 1u);
  const auto& info = desktop_->Boxes()[0];
  EXPECT_EQ(info.text, "Line one\nLine two");
  EXPECT_EQ(info.caption, "Title");
  EXPECT_EQ(info.icon, BoxIcon::Question);
  EXPECT_EQ(info.buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(info.defaultButton, IDNO);
  EXPECT_EQ(info.owner, owner);
  // The style arrives whole, with the bits already decoded into icon, buttons and default still in
  // it.
  EXPECT_EQ(info.style, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
  EXPECT_FALSE(IsWindow(info.box));  // gone once it answered
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(MessageBoxTest, ButtonSetsIconsAndDefaults) {
  struct Case {
    UINT style;
    std::vector<int> buttons;
    // MB_DEFBUTTON3 on a Yes/No box names a button that is not there, so the expected default
    // falls back to the first one, IDYES.
    int defaultButton;
    BoxIcon icon;
  } cases[] = {
      {MB_OK, {IDOK}, IDOK, BoxIcon::None},
      {MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONSTOP, {IDOK, IDCANCEL}, IDCANCEL, BoxIcon::Stop},
      {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONEXCLAMATION,
       {IDABORT, IDRETRY, IDIGNORE},
       IDIGNORE,
       BoxIcon::Exclamation},
      {MB_YESNO | MB_DEFBUTTON3 | MB_ICONINFORMATION, {IDYES, IDNO}, IDYES, BoxIcon::Information},
      {MB_RETRYCANCEL, {IDRETRY, IDCANCEL}, IDRETRY, BoxIcon::None},
  };
  for (const auto& c : cases) {
    std::vector<std::string> texts;
    // Both start false, so a step that did not run fails the checks below.
    bool defaultHasFocus = false, defaultOutlined = false;
    Then([&] {
      HWND box = Box();
      for (int id : c.buttons) texts.push_back(TextOf(GetDlgItem(box, id)));
      HWND def = GetDlgItem(box, c.defaultButton);
      defaultHasFocus = GetFocus() == def;
      // The low four bits of a button's style hold its type; the mask drops WS_CHILD, WS_TABSTOP
      // and the like before comparing.
      defaultOutlined = (user::GetStyle(def) & 0x0F) == BS_DEFPUSHBUTTON;
      // Enter presses the default button, so the returned id shows which button really was the
      // default.
      PushKey(VK_RETURN);
    });
    EXPECT_EQ(MessageBox(HWND(), "Text", "Cap", c.style), c.defaultButton) << c.style;
    // One box is shown per pass, so the last record belongs to this case.
    const auto& info = desktop_->Boxes().back();
    EXPECT_EQ(info.buttons, c.buttons) << c.style;
    EXPECT_EQ(info.icon, c.icon) << c.style;
    EXPECT_TRUE(defaultHasFocus) << c.style;
    EXPECT_TRUE(defaultOutlined) << c.style;
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_FALSE(texts[i].empty());
  }
  EXPECT_EQ(desktop_->Boxes().size(), 5u);
}

// Each box sounds with its icon's sound as it shows, and MessageBeep with its kind's; on the
// headless desktop nothing is heard, but the sound asked for is seen.
TEST_F(MessageBoxTest, EachStyleAsksForItsSound) {
  struct Case {
    UINT style;
    const char* sound;
  } cases[] = {
      {MB_OK, "bell"},
      {MB_OKCANCEL | MB_ICONHAND, "dialog-error"},
      {MB_YESNO | MB_ICONQUESTION, "dialog-question"},
      {MB_OK | MB_ICONEXCLAMATION, "dialog-warning"},
      {MB_YESNOCANCEL | MB_ICONASTERISK | MB_DEFBUTTON2, "dialog-information"},
      {MB_OK | MB_ICONSTOP | MB_TASKMODAL, "dialog-error"},
  };
  for (const Case& c : cases) {
    int before = BeepCount();
    size_t asked = SoundsAsked().size();
    std::vector<std::string> whileUp;
    Then([&] {
      whileUp = SoundsAsked();
      PushKey(VK_RETURN);
    });
    MessageBox(HWND(), "Text", "Cap", c.style);
    EXPECT_EQ(whileUp.size(), asked + 1) << c.style;
    std::vector<std::string> now = SoundsAsked();
    // Asked for once, as the box showed; a box's sound is no MessageBeep.
    EXPECT_EQ(std::vector<std::string>(now.begin() + static_cast<long>(asked), now.end()),
              std::vector<std::string>{c.sound})
        << c.style;
    EXPECT_EQ(BeepCount(), before) << c.style;
  }
  const std::pair<UINT, const char*> beeps[] = {{0, "bell"},
                                                {0xFFFF, "bell"},
                                                {MB_ICONHAND, "dialog-error"},
                                                {MB_ICONQUESTION, "dialog-question"},
                                                {MB_ICONEXCLAMATION, "dialog-warning"},
                                                {MB_ICONASTERISK, "dialog-information"}};
  std::vector<std::string> expected = SoundsAsked();
  for (auto [kind, sound] : beeps) {
    MessageBeep(kind);
    expected.emplace_back(sound);
  }
  EXPECT_EQ(SoundsAsked(), expected);
  // A long run keeps only the latest names.
  for (size_t i = 0; i < win16::user::kSoundsKept; ++i) MessageBeep(0);
  MessageBeep(MB_ICONHAND);
  EXPECT_EQ(SoundsAsked().size(), win16::user::kSoundsKept);
  EXPECT_EQ(SoundsAsked().back(), "dialog-error");
}

TEST_F(MessageBoxTest, NullCaptionReadsError) {
  desktop_->QueueBoxAnswer(IDOK);
  MessageBox(HWND(), "x", nullptr, MB_OK);
  ASSERT_EQ(desktop_->Boxes().size(), 1u);
  EXPECT_EQ(desktop_->Boxes()[0].caption, "Error");
}

TEST_F(MessageBoxTest, EscapeIsCancelOrTheOnlyButtonElseNothing) {
  Then([&] { PushKey(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(HWND(), "t", "c", MB_OKCANCEL), IDCANCEL);
  // A step serves one box, so the next call needs its own.
  Then([&] { PushKey(VK_ESCAPE); });
  EXPECT_EQ(MessageBox(HWND(), "t", "c", MB_OK), IDOK);
  // Yes/No has no cancel: Escape does nothing, the box stays for the next key.
  bool stillUp = false;
  Then([&] { PushKey(VK_ESCAPE); });
  // Steps queued together run in order in the same box: the first sends Escape, this one looks at
  // what it left behind.
  Then([&] {
    stillUp = IsWindow(Box()) && IsWindowVisible(Box());
    PushKey('N', false, true);  // its mnemonic
  });
  // IDNO can come from the N key alone, so the result also shows that Escape did not answer.
  EXPECT_EQ(MessageBox(HWND(), "t", "c", MB_YESNO), IDNO);
  EXPECT_TRUE(stillUp);
}

TEST_F(MessageBoxTest, OwnerAndTaskModalWindowsAreDisabledWhileItShows) {
  HWND a = MakeOwner(10, 10), b = MakeOwner(200, 200), c = MakeOwner(300, 100);
  EnableWindow(c, FALSE);  // already disabled: must stay so
  // Starting from true, the expected false for a can come only from the step having run.
  bool aInside = true, bInside = true;
  Then([&] {
    aInside = IsWindowEnabled(a);
    bInside = IsWindowEnabled(b);
    PushKey(VK_RETURN);
  });
  MessageBox(a, "owned", "c", MB_OK);
  EXPECT_FALSE(aInside);
  EXPECT_TRUE(bInside);  // an owned box leaves other windows alone
  EXPECT_TRUE(IsWindowEnabled(a));

  Then([&] {
    aInside = IsWindowEnabled(a);
    bInside = IsWindowEnabled(b);
    PushKey(VK_RETURN);
  });
  // With no owner given, MB_TASKMODAL disables the task's top-level windows, so both a and b are
  // expected to be off.
  MessageBox(HWND(), "task", "c", MB_OK | MB_TASKMODAL);
  EXPECT_FALSE(aInside);
  EXPECT_FALSE(bInside);
  EXPECT_TRUE(IsWindowEnabled(a));
  EXPECT_TRUE(IsWindowEnabled(b));
  // The box may re-enable just the windows it disabled itself; enabling them all on the way out
  // would wrongly wake c.
  EXPECT_FALSE(IsWindowEnabled(c));

  // Without an owner and without the flag, nothing is disabled.
  Then([&] {
    // aInside is still false from the box before, so a true result proves that this step ran.
    aInside = IsWindowEnabled(a);
    PushKey(VK_RETURN);
  });
  MessageBox(HWND(), "app", "c", MB_OK);
  EXPECT_TRUE(aInside);
}

TEST_F(MessageBoxTest, BoxIsSizedToItsTextAndCentredOnItsOwner) {
  HWND owner = MakeOwner(20, 20);
  RECT one{}, two{}, wide{}, ownerRect{};
  GetWindowRect(owner, &ownerRect);
  Then([&] {
    GetWindowRect(Box(), &one);
    PushKey(VK_RETURN);
  });
  MessageBox(owner, "One line", "c", MB_OK);
  Then([&] {
    GetWindowRect(Box(), &two);
    PushKey(VK_RETURN);
  });
  MessageBox(owner, "One line\nTwo lines\nThree lines", "c", MB_OK);
  std::string longText(400, 'w');
  // Puts a blank at 5, 11, 17 and so on, giving words of five letters; without blanks there would
  // be no place to wrap.
  for (size_t i = 5; i < longText.size(); i += 6) longText[i] = ' ';
  Then([&] {
    GetWindowRect(Box(), &wide);
    PushKey(VK_RETURN);
  });
  MessageBox(HWND(), longText.c_str(), "c", MB_OK);

  EXPECT_GT(two.bottom - two.top, one.bottom - one.top);
  // Halving the coordinate sums can round either way, so the centres may differ by one pixel.
  EXPECT_LE(std::abs((one.left + one.right) / 2 - (ownerRect.left + ownerRect.right) / 2), 1);
  EXPECT_LE(std::abs((one.top + one.bottom) / 2 - (ownerRect.top + ownerRect.bottom) / 2), 1);
  // Long text wraps within the screen instead of running off it, centred there without owner.
  EXPECT_LE(wide.right - wide.left, 640);
  EXPECT_GT(wide.bottom - wide.top, two.bottom - two.top);
  // 320 is the middle of the 640 pixel wide screen.
  EXPECT_LE(std::abs((wide.left + wide.right) / 2 - 320), 1);

  // A text taller than the screen is cut to it; the box still answers.
  std::string tall;
  for (int i = 0; i < 3000; ++i) tall += "line\n";
  RECT high{}, ok{};
  Then([&] {
    GetWindowRect(Box(), &high);
    // Read while the box is up, because the button's handle is gone once MessageBox returns.
    GetWindowRect(GetDlgItem(Box(), IDOK), &ok);
    // A picture is saved only when the environment variable names a file; the checks do not depend
    // on it.
    if (const char* shot = std::getenv("MESSAGE_BOX_SHOT"))
      SaveScreenshot(shot);
    PushKey(VK_RETURN);
  });
  EXPECT_EQ(MessageBox(HWND(), tall.c_str(), "c", MB_OK), IDOK);
  EXPECT_GE(high.top, 0);
  EXPECT_LE(high.bottom, 480);
  EXPECT_GT(ok.top, high.top);
  EXPECT_LE(ok.bottom, high.bottom);  // the button stays in sight
}

TEST_F(MessageBoxTest, MissingModuleShowsCannotFind) {
  desktop_->QueueBoxAnswer(IDOK);
  // The error mode outlasts a single call, so it is set here rather than assumed, and put back to
  // 0 at the end.
  SetErrorMode(0);
  // LoadLibrary reports failure as a value below 32 in place of a module handle.
  EXPECT_LT(WORD(LoadLibrary("NOSUCH.DLL")), 32);
  ASSERT_EQ(desktop_->Boxes().size(), 1u);
  EXPECT_NE(desktop_->Boxes()[0].text.find("Cannot find"), std::string::npos);
  EXPECT_NE(desktop_->Boxes()[0].text.find("NOSUCH.DLL"), std::string::npos);
  EXPECT_EQ(desktop_->Boxes()[0].icon, BoxIcon::Stop);
  // The caller who asked for no such box gets none.
  SetErrorMode(SEM_NOOPENFILEERRORBOX);
  LoadLibrary("NOSUCH.DLL");
  // The count still stands at the one box from the first attempt.
  EXPECT_EQ(desktop_->Boxes().size(), 1u);
  SetErrorMode(0);
}

TEST_F(MessageBoxTest, EachKindInBothLooks) {
  struct Kind {
    const char* name;
    UINT style;
    // The question mark is the one that differs: green in the Windows 3.1 look, blue in the
    // Windows 95 look.
    uint32_t mark31, mark95;  // a colour the icon must put on the screen, in each look
  } kinds[] = {
      {"stop", MB_ICONSTOP | MB_OK, 0xFF0000, 0xFF0000},
      {"question", MB_ICONQUESTION | MB_YESNO, 0x008000, 0x0000FF},
      {"exclamation", MB_ICONEXCLAMATION | MB_OKCANCEL, 0xFFFF00, 0xFFFF00},
      {"information", MB_ICONINFORMATION | MB_OK, 0x0000FF, 0x0000FF},
  };
  for (bool threeD : {false, true}) {
    // Windows 3.1 draws its own boxes flat; the Windows 95 look draws them in 3-D.
    ScopedSystemLook look(threeD ? SystemLook::Windows95 : SystemLook::Windows31);
    for (const auto& k : kinds) {
      const uint32_t mark = threeD ? k.mark95 : k.mark31;
      bool iconShown = false;
      uint32_t face = 0;
      Then([&] {
        HWND box = Box();
        RECT r;
        GetWindowRect(box, &r);
        // Searches the leftmost 60 columns, where the icon stands, from top to bottom; both loops
        // stop at the first match.
        for (int y = r.top; y < r.bottom && !iconShown; ++y)
          for (int x = r.left; x < r.left + 60 && !iconShown; ++x)
            iconShown = PixelAt(x, y) == mark;
        POINT p{0, 0};
        ClientToScreen(box, &p);
        // One pixel inside the client corner lies clear of icon and text, so it shows the bare
        // background: grey in 3-D, white when flat.
        face = PixelAt(p.x + 1, p.y + 1);
        // Taken before Enter closes the box; the name joins kind and look, as in box-stop-3d.
        Shot(std::string("box-") + k.name + (threeD ? "-3d" : "-flat"));
        PushKey(VK_RETURN);
      });
      MessageBox(HWND(), "The operation could not be completed.\nTry again later.", "Updater",
                 k.style);
      EXPECT_TRUE(iconShown) << k.name;
      EXPECT_EQ(face, threeD ? 0xC0C0C0u : 0xFFFFFFu) << k.name;
    }
  }
}

}  // namespace
}  // namespace win16::testing
