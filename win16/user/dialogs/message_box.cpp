// MessageBox: a modal dialog built on the fly with an icon, the text and its buttons.
#include "win16/user/dialogs/message_box.h"
#include "win16/user/sound/system_sounds.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "win16/formats/dialog_template.h"
#include "win16/gdi.h"
#include "win16/kernel.h"
#include "win16/kernel/modules.h"
#include "win16/user/controls/control_common.h"
#include "win16/user/frames/look.h"
#include "win16/user/private/dialog_internal.h"
#include "win16/user/windows/first_use.h"
#include "win16/user/windows/window.h"

namespace win16::user {

namespace {

// The item ids of the two statics, by which Layout and BoxProc find them again. Neither may equal
// a button id (IDOK to IDNO are 1 to 7), because all the items share one dialog.
constexpr WORD kIconId = 20;
constexpr WORD kTextId = 0xFFFF;

// Everything one box needs from creation to its end. It lives on the stack of MessageBox, and
// OpenBoxes and the modal hooks hold plain pointers to it, so it must not be copied or moved while
// the box is open.
struct BoxSetup {
  std::string text;
  std::string caption;
  UINT style = 0;
  HWND owner{};
  BoxIcon icon = BoxIcon::None;
  std::vector<int> buttons;
  int defaultButton = IDOK;
  std::vector<HWND> disabled;  // windows this box disabled (task and system modal)
};

// Boxes that are open, innermost last: the dialog procedure finds its own setup here.
std::vector<std::pair<HWND, BoxSetup*>>& OpenBoxes() {
  static std::vector<std::pair<HWND, BoxSetup*>> boxes;
  return boxes;
}

// Gives null before WM_INITDIALOG has registered the box and after BoxEnding has removed it;
// BoxProc ignores commands at those times.
BoxSetup* SetupOf(HWND box) {
  for (auto& [hwnd, setup] : OpenBoxes())
    if (hwnd == box)
      return setup;
  return nullptr;
}

// Used for both the template and the measuring in Layout, so a button is sized for the label it
// shows. An unknown id gives an empty label.
const char* ButtonText(int id) {
  switch (id) {
    case IDOK:
      return "OK";
    case IDCANCEL:
      return "Cancel";
    case IDABORT:
      return "&Abort";
    case IDRETRY:
      return "&Retry";
    case IDIGNORE:
      return "&Ignore";
    case IDYES:
      return "&Yes";
    case IDNO:
      return "&No";
    default:
      return "";
  }
}

// A box's template: the header with its font, then items of one-byte class codes at a nominal
// size (the box lays them out itself), encoded by the platform's template codec.
class TemplateWriter {
 public:
  void Header(DWORD style, const std::string& caption, WORD pointSize, const std::string& face) {
    t_.style = style;
    t_.cx = 10;
    t_.cy = 10;
    t_.caption = caption;
    t_.pointSize = pointSize;
    t_.faceName = face;
  }
  void Item(BYTE classCode, WORD id, DWORD style, const std::string& text) {
    formats::DialogItemTemplate item;
    item.cx = 1;
    item.cy = 1;
    item.id = id;
    item.style = style;
    item.className = formats::PredefinedClassName(classCode);
    item.text.text = text;
    t_.items.push_back(item);
  }
  std::vector<BYTE> Bytes() const { return formats::EncodeDialogTemplate(t_); }

 private:
  formats::DialogTemplate t_;
};

// Divides with rounding to the nearest for non-negative values: 14 units at a height of 13 give
// (182 + 4) / 8 = 23 pixels, where plain division gives 22.
int MulDivRound(int a, int b, int c) {
  return (a * b + c / 2) / c;
}

// RECT has 16-bit fields, so the casts are spelled out; a value above 32767 would not survive
// them.
RECT MakeRect(int l, int t, int r, int b) {
  return RECT{static_cast<int16_t>(l), static_cast<int16_t>(t), static_cast<int16_t>(r),
              static_cast<int16_t>(b)};
}

// Sizes the box to its text and buttons and centres it on the owner (or the screen).
void Layout(HWND box, BoxSetup* setup) {
  // A rectangle of 4 x 8 dialog units maps to exactly one base unit each way, so its right and
  // bottom are the pixel width and height that the margins and buttons are built from.
  RECT units{0, 0, 4, 8};
  MapDialogRect(box, &units);
  int bx = units.right, by = units.bottom;
  int marginX = 2 * bx, marginY = by;
  int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);

  HWND textWnd = GetDlgItem(box, kTextId);
  HDC dc = GetDC(box);
  // The text is measured in the font of the control that will draw it, otherwise the lines could
  // break in other places than measured.
  HGDIOBJ oldFont = SelectObject(dc, FontOf(textWnd ? textWnd : box));
  // Lines wrap at five eighths of the screen, 400 pixels on a 640 pixel one. DT_CALCRECT draws
  // nothing and only adjusts the rectangle; DT_NOPREFIX matches the SS_NOPREFIX of the text
  // control, so an ampersand counts as a character.
  RECT measure = MakeRect(0, 0, screenW * 5 / 8, 0);
  DrawText(dc, setup->text.c_str(), -1, &measure,
           DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS);
  int textW = measure.right - measure.left, textH = measure.bottom - measure.top;
  int widestButton = 0;
  for (int id : setup->buttons) {
    RECT r = MakeRect(0, 0, 0, 0);
    // No DT_NOPREFIX here: the ampersand in "&Yes" marks the mnemonic and takes no width.
    DrawText(dc, ButtonText(id), -1, &r, DT_CALCRECT | DT_SINGLELINE);
    widestButton = std::max(widestButton, r.right - r.left);
  }
  SelectObject(dc, oldFont);
  ReleaseDC(box, dc);

  // The flat boxes of the system font have the platform's compact buttons; the 3-D ones the
  // 50 x 14 units of its dialogs.
  bool threeD = Uses3DLook(box);
  // All buttons share one width, at least the look's own and otherwise the widest label with a
  // base unit on each side. With an 8 pixel base unit the flat minimum is 72.
  int buttonW = std::max(threeD ? MulDivRound(50, bx, 4) : 9 * bx, widestButton + 2 * bx);
  int buttonH = threeD ? MulDivRound(14, by, 8) : by * 3 / 2;

  RECT outer, inner;
  GetWindowRect(box, &outer);
  GetClientRect(box, &inner);
  // The client rectangle starts at 0, 0, so its right and bottom are its size, and what is left of
  // the window is frame and caption.
  int frameW = (outer.right - outer.left) - inner.right;
  int frameH = (outer.bottom - outer.top) - inner.bottom;
  // A text taller than the screen leaves is cut, so that the box and its buttons stay on it.
  textH = std::max(0, std::min(textH, screenH - frameH - marginY * 2 - buttonH - marginY * 3 / 4));

  bool hasIcon = setup->icon != BoxIcon::None;
  int iconSize = hasIcon ? GetSystemMetrics(SM_CXICON) : 0;
  int textX = hasIcon ? marginX + iconSize + marginX : marginX;
  int contentH = std::max(iconSize, textH);
  // The shorter of icon and text is centred against the taller: a 16 pixel line beside a 32 pixel
  // icon starts 8 pixels below the top margin.
  int textY = marginY + (contentH - textH) / 2;
  int gap = MulDivRound(6, bx, 4);
  int n = static_cast<int>(setup->buttons.size());
  // Gaps lie only between buttons: three of 72 pixels with gaps of 12 take 216 + 24 = 240.
  // BoxButtons gives at least one button, so n - 1 is not negative.
  int buttonsW = n * buttonW + (n - 1) * gap;

  // The caption should fit too, with room for the system menu box.
  SIZE captionSize{0, 0};
  HDC screen = GetDC(nullptr);
  if (screen) {
    GetTextExtentPoint(screen, setup->caption.c_str(), static_cast<int>(setup->caption.size()),
                       &captionSize);
    ReleaseDC(nullptr, screen);
  }
  int clientW = std::max({textX + textW + marginX, buttonsW + 2 * marginX,
                          captionSize.cx + 2 * GetSystemMetrics(SM_CYCAPTION) + marginX});
  int buttonsY = marginY + contentH + marginY;
  int clientH = buttonsY + buttonH + marginY * 3 / 4;

  // A box never outgrows the screen (nor is a surface made for more than the screen shows).
  int w = std::min(clientW + frameW, screenW);
  int h = std::min(clientH + frameH, screenH);
  RECT around = MakeRect(0, 0, screenW, screenH);
  if (setup->owner && IsWindow(setup->owner) && IsWindowVisible(setup->owner) &&
      !IsIconic(setup->owner))
    GetWindowRect(GetTopLevel(setup->owner), &around);
  // An owner near the edge must not push the box off the screen: centred on 500 to 640, a box 300
  // wide would start at 420 and is held to 340 on a 640 pixel screen. The inner max keeps the
  // upper bound of the clamp from falling below 0.
  int x = std::clamp((around.left + around.right - w) / 2, 0, std::max(0, screenW - w));
  int y = std::clamp((around.top + around.bottom - h) / 2, 0, std::max(0, screenH - h));
  MoveWindow(box, x, y, w, h, FALSE);

  if (HWND icon = GetDlgItem(box, kIconId))
    MoveWindow(icon, marginX, marginY + (contentH - iconSize) / 2, iconSize, iconSize, FALSE);
  if (textWnd)
    MoveWindow(textWnd, textX, textY, textW + 1, textH, FALSE);
  int bxPos = (clientW - buttonsW) / 2;
  for (int id : setup->buttons) {
    if (HWND b = GetDlgItem(box, id))
      MoveWindow(b, bxPos, buttonsY, buttonW, buttonH, FALSE);
    bxPos += buttonW + gap;
  }
}

bool Has(const BoxSetup* setup, int id) {
  return std::find(setup->buttons.begin(), setup->buttons.end(), id) != setup->buttons.end();
}

// Escape and the close box mean Cancel, or the only button there is; otherwise nothing.
int CancelAnswer(const BoxSetup* setup) {
  // A Yes/No or Abort/Retry/Ignore box gets 0 here, which makes BoxProc grey its Close command.
  if (Has(setup, IDCANCEL))
    return IDCANCEL;
  if (setup->buttons.size() == 1)
    return setup->buttons[0];
  return 0;
}

BOOL CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      auto* setup = reinterpret_cast<BoxSetup*>(lParam);
      OpenBoxes().emplace_back(box, setup);
      if (HWND icon = GetDlgItem(box, kIconId))
        SendMessage(icon, STM_SETICON, WORD(MessageBoxIcon(setup->icon)), 0);
      Layout(box, setup);
      if (!CancelAnswer(setup))
        EnableMenuItem(GetSystemMenu(box, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
      // PressEnter asks for this id with DM_GETDEFID when the focus is not on a push button.
      SendMessage(box, DM_SETDEFID, WORD(setup->defaultButton), 0);
      if (HWND def = GetDlgItem(box, setup->defaultButton))
        DialogSetFocus(box, def);
      return FALSE;  // the focus is set
    }
    case WM_COMMAND: {
      BoxSetup* setup = SetupOf(box);
      // The notification code is in the high word of lParam, where PressEnter and the Escape key
      // of IsDialogMessage put it too.
      if (!setup || HIWORD(static_cast<DWORD>(lParam)) != BN_CLICKED)
        return FALSE;
      int id = wParam;
      // Escape arrives as IDCANCEL whatever the buttons are. In an OK box it becomes IDOK; in a
      // Yes/No box it becomes 0 and the box stays open.
      if (id == IDCANCEL && !Has(setup, IDCANCEL))
        id = CancelAnswer(setup);
      if (id && Has(setup, id))
        EndDialog(box, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Windows that are already disabled are left out, so a box opened over another modal box does not
// enable them when it ends.
BOOL CALLBACK CollectTopLevel(HWND hwnd, LPARAM lParam) {
  auto* list = reinterpret_cast<std::vector<HWND>*>(lParam);
  if (IsWindowEnabled(hwnd))
    list->push_back(hwnd);
  return TRUE;
}

void BoxShown(HWND box, void* context) {
  auto* setup = static_cast<BoxSetup*>(context);
  MessageBoxInfo info;
  info.box = box;
  info.owner = setup->owner;
  info.text = setup->text;
  info.caption = setup->caption;
  info.style = setup->style;
  info.icon = setup->icon;
  info.buttons = setup->buttons;
  info.defaultButton = setup->defaultButton;
  RegisterMessageBoxWindow(info);
  // The box sounds as it shows, with the sound of its icon.
  PlaySystemSound(setup->style & MB_ICONMASK);
  int answer = RespondToMessageBox(info);
  if (answer && Has(setup, answer))
    EndDialog(box, answer);
}

// Undoes what opening the box set up. The entry in OpenBoxes has to go here, since its pointer
// leads into the stack frame of MessageBox.
void BoxEnding(HWND box, void* context) {
  auto* setup = static_cast<BoxSetup*>(context);
  UnregisterMessageBoxWindow(box);
  // The windows come back before the box goes, so one of them is activated after it.
  for (HWND hwnd : setup->disabled)
    if (IsWindow(hwnd))
      EnableWindow(hwnd, TRUE);
  setup->disabled.clear();
  auto& boxes = OpenBoxes();
  boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                             [box](const auto& entry) { return entry.first == box; }),
              boxes.end());
}

// The module on whose behalf the box appears: that of the owner's top-level window, or of the
// active window without an owner. MessageBox chooses the 3-D look by it.
HINSTANCE BoxInstance(HWND owner) {
  HWND from = owner ? GetTopLevel(owner) : GetActiveWindow();
  return from ? GetWindowInstance(from) : HINSTANCE();
}

// Exists for its side effect: the initializer installs the notifier during static initialization.
const bool kMissingModuleBoxInstalled = (InstallMissingModuleBox(), true);

}  // namespace

// MB_ICONSTOP and MB_ICONINFORMATION have the same values as MB_ICONHAND and MB_ICONASTERISK, so
// they need no cases of their own.
BoxIcon BoxIconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return BoxIcon::Stop;
    case MB_ICONQUESTION:
      return BoxIcon::Question;
    case MB_ICONEXCLAMATION:
      return BoxIcon::Exclamation;
    case MB_ICONASTERISK:
      return BoxIcon::Information;
    default:
      return BoxIcon::None;
  }
}

// MB_OK and unknown types fall to the default, so the list is never empty; BoxDefaultButton and
// Layout rely on that.
std::vector<int> BoxButtons(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

// A default beyond the last button falls back to the first: MB_YESNO with MB_DEFBUTTON2 gives
// IDNO, but MB_OK with MB_DEFBUTTON3 gives IDOK.
int BoxDefaultButton(UINT style) {
  std::vector<int> buttons = BoxButtons(style);
  size_t index = 0;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON2)
    index = 1;
  if ((style & MB_DEFMASK) == MB_DEFBUTTON3)
    index = 2;
  return index < buttons.size() ? buttons[index] : buttons[0];
}

void ShowMissingModuleBox(const char* fileName) {
  std::string text = "Cannot find ";
  text += fileName ? fileName : "";
  MessageBox(nullptr, text.c_str(), "File Error", MB_OK | MB_ICONSTOP | MB_SYSTEMMODAL);
}

void InstallMissingModuleBox() {
  SetMissingModuleNotifier(ShowMissingModuleBox);
}

}  // namespace win16::user

// Builds a template in memory, creates the dialog from it and runs it modally until BoxProc or
// BoxShown ends it. Returns the id of the chosen button, or 0 when the box cannot be created or
// the modal loop reports a negative result.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  using namespace win16::user;
  (void)kMissingModuleBoxInstalled;
  EnsureDialogClasses();
  if (owner && !IsWindow(owner))
    owner = {};

  BoxSetup setup;
  setup.text = text ? text : "";
  // Only a null caption becomes "Error"; an empty one stays empty.
  setup.caption = caption ? caption : "Error";
  setup.style = style;
  setup.owner = owner;
  setup.icon = BoxIconOf(style);
  setup.buttons = BoxButtons(style);
  setup.defaultButton = BoxDefaultButton(style);

  if (setup.icon == BoxIcon::Stop)
    NoteErrorBox(setup.text);

  HINSTANCE instance = BoxInstance(owner);
  bool threeD = win16::SystemDialogsIn3D(instance);
  DWORD boxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  std::string face;
  WORD points = 0;
  if (threeD) {
    boxStyle |= DS_3DLOOK;
    // DS_SETFONT is set only when there is a font to name, because the flag says that the template
    // header carries a point size and face.
    if (win16::SystemDialogFont(face, points))
      boxStyle |= DS_SETFONT;
  }

  TemplateWriter t;
  t.Header(boxStyle, setup.caption, points, face);
  if (setup.icon != BoxIcon::None)
    t.Item(win16::formats::kClassStatic, kIconId, WS_CHILD | WS_VISIBLE | SS_ICON, "");
  t.Item(win16::formats::kClassStatic, kTextId,
         WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX, setup.text);
  // WS_GROUP on the first button alone makes the buttons one group, so the arrow keys move among
  // them and do not reach the text, which starts a group of its own.
  bool first = true;
  for (int id : setup.buttons) {
    DWORD s = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (first ? WS_GROUP : 0) |
              (id == setup.defaultButton ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    t.Item(win16::formats::kClassButton, static_cast<WORD>(id), s, ButtonText(id));
    first = false;
  }

  std::vector<HWND> topLevel;
  // The list is taken before the box exists, but nothing is disabled until it has been created, so
  // a failed creation leaves the other windows as they were.
  if (style & (MB_TASKMODAL | MB_SYSTEMMODAL))
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&topLevel));

  std::vector<BYTE> bytes = t.Bytes();
  HWND box = CreateDialogFromBytes(instance, bytes.data(), bytes.size(), owner, BoxProc,
                                   reinterpret_cast<LPARAM>(&setup));
  if (!box)
    return 0;
  for (HWND hwnd : topLevel) {
    // Creation runs WM_INITDIALOG and may change other windows, so each one is checked again. Only
    // those disabled right here are recorded for BoxEnding to enable.
    if (hwnd != box && IsWindow(hwnd) && IsWindowEnabled(hwnd)) {
      EnableWindow(hwnd, FALSE);
      setup.disabled.push_back(hwnd);
    }
  }
  ModalHooks hooks;
  hooks.onShown = BoxShown;
  hooks.onEnding = BoxEnding;
  hooks.context = &setup;
  int result = RunModalDialog(box, owner, &hooks);
  return result < 0 ? 0 : result;
}
