// The window, dialog and control style names, with the values the platform's user.h gives them.
#include "tools/rc/builtin_symbols.h"

#include "win16/user.h"

// One name and its value, so that the script and the program can never disagree on a style.
#define SYMBOL(name) \
  { #name, name }

namespace rc {

const std::vector<BuiltinSymbol>& BuiltinSymbols() {
  static const std::vector<BuiltinSymbol> symbols = {
      // Window styles.
      SYMBOL(WS_OVERLAPPED),
      SYMBOL(WS_TILED),
      SYMBOL(WS_POPUP),
      SYMBOL(WS_CHILD),
      SYMBOL(WS_CHILDWINDOW),
      SYMBOL(WS_MINIMIZE),
      SYMBOL(WS_ICONIC),
      SYMBOL(WS_VISIBLE),
      SYMBOL(WS_DISABLED),
      SYMBOL(WS_CLIPSIBLINGS),
      SYMBOL(WS_CLIPCHILDREN),
      SYMBOL(WS_MAXIMIZE),
      SYMBOL(WS_CAPTION),
      SYMBOL(WS_BORDER),
      SYMBOL(WS_DLGFRAME),
      SYMBOL(WS_VSCROLL),
      SYMBOL(WS_HSCROLL),
      SYMBOL(WS_SYSMENU),
      SYMBOL(WS_THICKFRAME),
      SYMBOL(WS_SIZEBOX),
      SYMBOL(WS_GROUP),
      SYMBOL(WS_TABSTOP),
      SYMBOL(WS_MINIMIZEBOX),
      SYMBOL(WS_MAXIMIZEBOX),
      SYMBOL(WS_OVERLAPPEDWINDOW),
      {"WS_TILEDWINDOW", WS_OVERLAPPEDWINDOW},
      SYMBOL(WS_POPUPWINDOW),
      // Dialog styles.
      SYMBOL(DS_ABSALIGN),
      SYMBOL(DS_SYSMODAL),
      SYMBOL(DS_3DLOOK),
      SYMBOL(DS_LOCALEDIT),
      SYMBOL(DS_SETFONT),
      SYMBOL(DS_MODALFRAME),
      SYMBOL(DS_NOIDLEMSG),
      // Static controls.
      SYMBOL(SS_LEFT),
      SYMBOL(SS_CENTER),
      SYMBOL(SS_RIGHT),
      SYMBOL(SS_ICON),
      SYMBOL(SS_BLACKRECT),
      SYMBOL(SS_GRAYRECT),
      SYMBOL(SS_WHITERECT),
      SYMBOL(SS_BLACKFRAME),
      SYMBOL(SS_GRAYFRAME),
      SYMBOL(SS_WHITEFRAME),
      SYMBOL(SS_SIMPLE),
      SYMBOL(SS_LEFTNOWORDWRAP),
      SYMBOL(SS_NOPREFIX),
      // Buttons.
      SYMBOL(BS_PUSHBUTTON),
      SYMBOL(BS_DEFPUSHBUTTON),
      SYMBOL(BS_CHECKBOX),
      SYMBOL(BS_AUTOCHECKBOX),
      SYMBOL(BS_RADIOBUTTON),
      SYMBOL(BS_3STATE),
      SYMBOL(BS_AUTO3STATE),
      SYMBOL(BS_GROUPBOX),
      SYMBOL(BS_USERBUTTON),
      SYMBOL(BS_AUTORADIOBUTTON),
      SYMBOL(BS_OWNERDRAW),
      SYMBOL(BS_LEFTTEXT),
      // Edit controls.
      SYMBOL(ES_LEFT),
      SYMBOL(ES_CENTER),
      SYMBOL(ES_RIGHT),
      SYMBOL(ES_MULTILINE),
      SYMBOL(ES_UPPERCASE),
      SYMBOL(ES_LOWERCASE),
      SYMBOL(ES_PASSWORD),
      SYMBOL(ES_AUTOVSCROLL),
      SYMBOL(ES_AUTOHSCROLL),
      SYMBOL(ES_NOHIDESEL),
      SYMBOL(ES_OEMCONVERT),
      SYMBOL(ES_READONLY),
      SYMBOL(ES_WANTRETURN),
      // List boxes.
      SYMBOL(LBS_NOTIFY),
      SYMBOL(LBS_SORT),
      SYMBOL(LBS_NOREDRAW),
      SYMBOL(LBS_MULTIPLESEL),
      SYMBOL(LBS_OWNERDRAWFIXED),
      SYMBOL(LBS_OWNERDRAWVARIABLE),
      SYMBOL(LBS_HASSTRINGS),
      SYMBOL(LBS_USETABSTOPS),
      SYMBOL(LBS_NOINTEGRALHEIGHT),
      SYMBOL(LBS_MULTICOLUMN),
      SYMBOL(LBS_WANTKEYBOARDINPUT),
      SYMBOL(LBS_EXTENDEDSEL),
      SYMBOL(LBS_DISABLENOSCROLL),
      SYMBOL(LBS_STANDARD),
      // Combo boxes.
      SYMBOL(CBS_SIMPLE),
      SYMBOL(CBS_DROPDOWN),
      SYMBOL(CBS_DROPDOWNLIST),
      SYMBOL(CBS_OWNERDRAWFIXED),
      SYMBOL(CBS_OWNERDRAWVARIABLE),
      SYMBOL(CBS_AUTOHSCROLL),
      SYMBOL(CBS_OEMCONVERT),
      SYMBOL(CBS_SORT),
      SYMBOL(CBS_HASSTRINGS),
      SYMBOL(CBS_NOINTEGRALHEIGHT),
      SYMBOL(CBS_DISABLENOSCROLL),
      // Scroll bars (the platform has no scroll bar control, so no names for its styles).
      {"SBS_HORZ", 0x0000},
      {"SBS_VERT", 0x0001},
      // Dialog button ids.
      SYMBOL(IDOK),
      SYMBOL(IDCANCEL),
      SYMBOL(IDABORT),
      SYMBOL(IDRETRY),
      SYMBOL(IDIGNORE),
      SYMBOL(IDYES),
      SYMBOL(IDNO),
  };
  return symbols;
}

}  // namespace rc
