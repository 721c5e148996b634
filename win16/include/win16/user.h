// The window system: classes, windows, messages, input, painting, cursors, icons, timers,
// dialogs, controls and message boxes, with the values and layouts of the 16-bit platform.
#pragma once

#include "win16/types.h"

// ---------------------------------------------------------------------------------------------
// Messages
// ---------------------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
// On this platform lParam points at a CREATESTRUCT, and a result of -1 makes the creation fail.
// WM_NCCREATE reaches the procedure before this message, so state set up here is not yet there
// when that one arrives.
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
// A handler must go through BeginPaint and EndPaint, or validate the area some other way.
// Otherwise the update region stays non-empty and the same message comes again without end.
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_QUERYOPEN = 0x0013;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
// One message serves all control kinds here, so a handler has to look at lParam to tell them
// apart. The low word is the control's 16-bit handle: handle 0x0123 with CTLCOLOR_EDIT arrives as
// 0x00010123. The result is the background brush.
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_WININICHANGE = 0x001A;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr UINT WM_TIMECHANGE = 0x001E;
constexpr UINT WM_CANCELMODE = 0x001F;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_CHILDACTIVATE = 0x0022;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_PAINTICON = 0x0026;
constexpr UINT WM_ICONERASEBKGND = 0x0027;
constexpr UINT WM_NEXTDLGCTL = 0x0028;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_DELETEITEM = 0x002D;
constexpr UINT WM_VKEYTOITEM = 0x002E;
constexpr UINT WM_CHARTOITEM = 0x002F;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_QUERYDRAGICON = 0x0037;
constexpr UINT WM_COMPAREITEM = 0x0039;
constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
// The non-client mouse messages run in the same order as the client ones from WM_MOUSEMOVE on,
// 0x0160 lower: 0x00A1 + 0x0160 = 0x0201, WM_LBUTTONDOWN. Keep both runs in step. Their wParam is
// a hit-test code and their point is in screen coordinates, not client ones.
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
constexpr UINT WM_NCRBUTTONUP = 0x00A5;
constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
constexpr UINT WM_NCMBUTTONUP = 0x00A8;
constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
// A lower bound for message filters with the same value as WM_KEYDOWN, so a switch cannot have
// case labels for both. The matching upper bound, WM_KEYLAST, is one above WM_SYSDEADCHAR.
constexpr UINT WM_KEYFIRST = 0x0100;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_DEADCHAR = 0x0103;
// The system-key forms are the plain ones plus 4: WM_KEYDOWN 0x0100 becomes 0x0104 and WM_CHAR
// 0x0102 becomes 0x0106. A window that handles these itself and does not pass them to
// DefWindowProc loses the standard Alt-key behaviour.
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_SYSDEADCHAR = 0x0107;
constexpr UINT WM_KEYLAST = 0x0108;
constexpr UINT WM_INITDIALOG = 0x0110;
// In the 16-bit packing wParam is the item or control id, the low word of lParam the control's
// handle and its high word the notification code. A menu choice has a zero lParam, which sets it
// apart from a button whose code is BN_CLICKED, also 0.
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
// Bounds for filtering mouse messages: 0x0200 to 0x0209 takes in movement and the three buttons,
// but not the non-client messages, which lie at 0x00A0.
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_ENTERMENULOOP = 0x0211;
constexpr UINT WM_EXITMENULOOP = 0x0212;
// Private messages start here and mean something only to the class that receives them.
// DM_GETDEFID, STM_SETICON, BM_GETCHECK, CB_GETEDITSEL and EM_GETSEL are all 0x0400, so the
// target's class must be known before one is sent or interpreted.
constexpr UINT WM_USER = 0x0400;

// WM_ACTIVATE wParam; WM_MOUSEACTIVATE results; WM_SIZE wParam.
constexpr UINT WA_INACTIVE = 0;
// Both active values are nonzero, so a test against WA_INACTIVE covers activation by mouse and by
// other means alike; comparing with WA_ACTIVE alone would miss a click.
constexpr UINT WA_ACTIVE = 1;
constexpr UINT WA_CLICKACTIVE = 2;
constexpr int MA_ACTIVATE = 1;
// Activates the window but drops the click that did it, so that the click does not also press
// something inside the window.
constexpr int MA_ACTIVATEANDEAT = 2;
constexpr int MA_NOACTIVATE = 3;
constexpr UINT SIZE_RESTORED = 0;
constexpr UINT SIZE_MINIMIZED = 1;
constexpr UINT SIZE_MAXIMIZED = 2;

// WM_CTLCOLOR: the control kind in HIWORD(lParam).
constexpr UINT CTLCOLOR_MSGBOX = 0;
constexpr UINT CTLCOLOR_EDIT = 1;
constexpr UINT CTLCOLOR_LISTBOX = 2;
constexpr UINT CTLCOLOR_BTN = 3;
constexpr UINT CTLCOLOR_DLG = 4;
constexpr UINT CTLCOLOR_SCROLLBAR = 5;
constexpr UINT CTLCOLOR_STATIC = 6;

// WM_SYSCOMMAND commands (the low four bits are the system's own and are masked off).
constexpr UINT SC_SIZE = 0xF000;
// Mask wParam with 0xFFF0 before comparing. A caption drag can arrive as 0xF012, and 0xF012 &
// 0xFFF0 gives 0xF010, this command; an unmasked comparison would fail.
constexpr UINT SC_MOVE = 0xF010;
constexpr UINT SC_MINIMIZE = 0xF020;
constexpr UINT SC_ICON = SC_MINIMIZE;
constexpr UINT SC_MAXIMIZE = 0xF030;
constexpr UINT SC_ZOOM = SC_MAXIMIZE;
constexpr UINT SC_NEXTWINDOW = 0xF040;
constexpr UINT SC_PREVWINDOW = 0xF050;
constexpr UINT SC_CLOSE = 0xF060;
constexpr UINT SC_VSCROLL = 0xF070;
constexpr UINT SC_HSCROLL = 0xF080;
constexpr UINT SC_MOUSEMENU = 0xF090;
constexpr UINT SC_KEYMENU = 0xF100;
constexpr UINT SC_ARRANGE = 0xF110;
constexpr UINT SC_RESTORE = 0xF120;
constexpr UINT SC_TASKLIST = 0xF130;

// ---------------------------------------------------------------------------------------------
// Window styles, class styles
// ---------------------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// This is the top bit of a 32-bit value. In the signed LONG that GetWindowLong returns and
// CREATESTRUCT holds, a popup's style is negative, so test the bit with a mask and not by
// comparing sizes.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits together, so a caption test must compare the masked result with the whole value. For a
// window with just WS_BORDER, style & WS_CAPTION is 0x00800000: nonzero, yet there is no caption.
constexpr DWORD WS_CAPTION = 0x00C00000;  // WS_BORDER | WS_DLGFRAME
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
// Shares its bit with WS_GROUP, as WS_MAXIMIZEBOX does with WS_TABSTOP. On a framed window the
// bits mean caption buttons, on a control in a dialog they mean keyboard navigation, so look at
// the kind of window first.
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// The parts add up to 0x00CF0000. WS_OVERLAPPED contributes no bit, so it cannot be tested with a
// mask: a window is overlapped when neither WS_POPUP nor WS_CHILD is set.
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

// Extended styles are a separate 32-bit set. They go in through CreateWindowEx's exStyle and are
// read with GWL_EXSTYLE; mixed into the ordinary style word, the same bits would mean control
// styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;

constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_KEYCVTWINDOW = 0x0004;
// Without this class style the second press of a double click arrives as another button-down
// message, and the DBLCLK messages are not produced for windows of the class.
constexpr UINT CS_DBLCLKS = 0x0008;
// A window of such a class keeps one device context, so fonts and modes selected into it last from
// one GetDC to the next. With CS_CLASSDC the windows of a class share one, and with neither style
// settings are not to be relied on after release.
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOKEYCVT = 0x0100;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;

// CreateWindow's "let the system choose" position and size.
constexpr int16_t CW_USEDEFAULT = static_cast<int16_t>(0x8000);

// ---------------------------------------------------------------------------------------------
// Window words and longs, class words and longs, GetWindow relations
// ---------------------------------------------------------------------------------------------
constexpr int GWL_WNDPROC = -4;
// The indexes are byte offsets below the extra bytes, and the prefix gives the width. The long at
// -4 fills -4 to -1, this word -6 and -5, and the style long at -16 ends just under the id word at
// -12. Use the Word functions for GWW_ values and the Long ones for GWL_ values.
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWW_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;

// These go to the class functions and not the window ones, although the numbers overlap: -16 is
// GCW_HMODULE here but GWL_STYLE there, and -12 is the cursor here but the control id there. The
// compiler cannot catch a mix-up, since both are plain int.
constexpr int GCL_MENUNAME = -8;
constexpr int GCW_HBRBACKGROUND = -10;
constexpr int GCW_HCURSOR = -12;
constexpr int GCW_HICON = -14;
constexpr int GCW_HMODULE = -16;
constexpr int GCW_CBWNDEXTRA = -18;
constexpr int GCW_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCW_STYLE = -26;

// The first four relations walk the siblings of a window in stacking order, topmost first.
// GW_OWNER and GW_CHILD leave that list: the owner is not the parent of a child window, and
// GW_CHILD gives the topmost child.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;

// ---------------------------------------------------------------------------------------------
// Hit-test codes (WM_NCHITTEST results)
// ---------------------------------------------------------------------------------------------
constexpr int HTERROR = -2;
// Tells the system to look at the window underneath instead. Like HTERROR it is negative, so a
// result must be kept in a signed type; held in a WORD it would read as 65535 and match no code.
constexpr int HTTRANSPARENT = -1;
constexpr int HTNOWHERE = 0;
// Decides which family of mouse message follows: this code leads to the client messages, while a
// code such as HTCAPTION leads to the WM_NC ones. Returning HTCAPTION for a client point is thus a
// way to let the user drag a window by its body.
constexpr int HTCLIENT = 1;
constexpr int HTCAPTION = 2;
constexpr int HTSYSMENU = 3;
constexpr int HTGROWBOX = 4;
constexpr int HTSIZE = HTGROWBOX;
constexpr int HTMENU = 5;
constexpr int HTHSCROLL = 6;
constexpr int HTVSCROLL = 7;
constexpr int HTMINBUTTON = 8;
constexpr int HTREDUCE = HTMINBUTTON;
constexpr int HTMAXBUTTON = 9;
constexpr int HTZOOM = HTMAXBUTTON;
// The eight sizing edges and corners are consecutive, 10 to 17, so a range test from HTLEFT to
// HTBOTTOMRIGHT finds them. HTBORDER, at 18, is the edge of a window that cannot be sized and must
// stay outside that range.
constexpr int HTLEFT = 10;
constexpr int HTRIGHT = 11;
constexpr int HTTOP = 12;
constexpr int HTTOPLEFT = 13;
constexpr int HTTOPRIGHT = 14;
constexpr int HTBOTTOM = 15;
constexpr int HTBOTTOMLEFT = 16;
constexpr int HTBOTTOMRIGHT = 17;
constexpr int HTBORDER = 18;
constexpr int HTCLOSE = 20;  // the close box of the Windows 95 look

// ---------------------------------------------------------------------------------------------
// ShowWindow commands, SetWindowPos flags and insert-after values
// ---------------------------------------------------------------------------------------------
constexpr int SW_HIDE = 0;
// The commands differ in activation as well as in state. SW_SHOWNOACTIVATE, SW_SHOWMINNOACTIVE and
// SW_SHOWNA leave the active window alone, so choose one of them for a window that must not take
// the keyboard from the user.
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// The NO flags switch parts of the call off, so with zero flags the position, size and order
// arguments all take effect. SWP_NOMOVE | SWP_NOZORDER is 0x0006 and changes the size alone; the
// ignored arguments may then hold anything.
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
// Makes the frame be worked out again even if the size stays the same. It is needed after
// SetWindowLong changes a frame style, typically with SWP_NOSIZE, SWP_NOMOVE and SWP_NOZORDER,
// which makes 0x0027.
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// These are insert-after positions for SetWindowPos and not real windows. HWND_TOP is the zero
// handle, so it tests false and equals "no window"; SWP_NOZORDER, not a zero handle, is what
// leaves the order alone.
inline constexpr HWND HWND_TOP = HWND();
inline constexpr HWND HWND_BOTTOM = HWND(WORD{1});
// The 16-bit pattern of -1. It is spelled as a WORD because a handle stores an unsigned 16-bit
// value, and the braces would reject a negative number as narrowing.
inline constexpr HWND HWND_TOPMOST = HWND(WORD{0xFFFF});
inline constexpr HWND HWND_NOTOPMOST = HWND(WORD{0xFFFE});

// ---------------------------------------------------------------------------------------------
// Virtual keys, mouse key flags, PeekMessage flags
// ---------------------------------------------------------------------------------------------
constexpr int VK_LBUTTON = 0x01;
// Mouse buttons share the code space with keys, so GetKeyState and GetAsyncKeyState can be asked
// about them too. These are codes and not bits: VK_MBUTTON is 0x04, while the mask in a mouse
// message is MK_MBUTTON, 0x0010.
constexpr int VK_RBUTTON = 0x02;
constexpr int VK_CANCEL = 0x03;
constexpr int VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08;
constexpr int VK_TAB = 0x09;
constexpr int VK_CLEAR = 0x0C;
constexpr int VK_RETURN = 0x0D;
constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
// The Alt key. Pressing it, or another key with it held, comes as WM_SYSKEYDOWN and not
// WM_KEYDOWN.
constexpr int VK_MENU = 0x12;
constexpr int VK_PAUSE = 0x13;
constexpr int VK_CAPITAL = 0x14;
constexpr int VK_ESCAPE = 0x1B;
constexpr int VK_SPACE = 0x20;
constexpr int VK_PRIOR = 0x21;
constexpr int VK_NEXT = 0x22;
constexpr int VK_END = 0x23;
constexpr int VK_HOME = 0x24;
constexpr int VK_LEFT = 0x25;
constexpr int VK_UP = 0x26;
constexpr int VK_RIGHT = 0x27;
constexpr int VK_DOWN = 0x28;
constexpr int VK_SELECT = 0x29;
constexpr int VK_PRINT = 0x2A;
constexpr int VK_EXECUTE = 0x2B;
constexpr int VK_SNAPSHOT = 0x2C;
constexpr int VK_INSERT = 0x2D;
constexpr int VK_DELETE = 0x2E;
constexpr int VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr int VK_NUMPAD0 = 0x60;
// The keypad digits are consecutive, so code - VK_NUMPAD0 is the digit: 0x65 - 0x60 = 5. They
// differ from the top-row digits, whose codes are '0' to '9', so a digit test on key codes needs
// both ranges.
constexpr int VK_NUMPAD1 = 0x61;
constexpr int VK_NUMPAD2 = 0x62;
constexpr int VK_NUMPAD3 = 0x63;
constexpr int VK_NUMPAD4 = 0x64;
constexpr int VK_NUMPAD5 = 0x65;
constexpr int VK_NUMPAD6 = 0x66;
constexpr int VK_NUMPAD7 = 0x67;
constexpr int VK_NUMPAD8 = 0x68;
constexpr int VK_NUMPAD9 = 0x69;
constexpr int VK_MULTIPLY = 0x6A;
constexpr int VK_ADD = 0x6B;
constexpr int VK_SEPARATOR = 0x6C;
constexpr int VK_SUBTRACT = 0x6D;
constexpr int VK_DECIMAL = 0x6E;
constexpr int VK_DIVIDE = 0x6F;
// Function key n is VK_F1 + n - 1; F12 is 0x70 + 11 = 0x7B. F10 is special in that the system
// treats it as a menu key and reports it through WM_SYSKEYDOWN.
constexpr int VK_F1 = 0x70;
constexpr int VK_F2 = 0x71;
constexpr int VK_F3 = 0x72;
constexpr int VK_F4 = 0x73;
constexpr int VK_F5 = 0x74;
constexpr int VK_F6 = 0x75;
constexpr int VK_F7 = 0x76;
constexpr int VK_F8 = 0x77;
constexpr int VK_F9 = 0x78;
constexpr int VK_F10 = 0x79;
constexpr int VK_F11 = 0x7A;
constexpr int VK_F12 = 0x7B;
// A lock key has two states: the high bit of GetKeyState says it is held down, the low bit that
// the lock is on. The same goes for VK_CAPITAL and VK_SCROLL.
constexpr int VK_NUMLOCK = 0x90;
constexpr int VK_SCROLL = 0x91;

// Bits in the wParam of client mouse messages, combined when several are held: a left drag with
// Shift is 0x0005. Test with a mask, since equality fails as soon as another button or key is
// down.
constexpr UINT MK_LBUTTON = 0x0001;
constexpr UINT MK_RBUTTON = 0x0002;
constexpr UINT MK_SHIFT = 0x0004;
constexpr UINT MK_CONTROL = 0x0008;
constexpr UINT MK_MBUTTON = 0x0010;

constexpr UINT PM_NOREMOVE = 0x0000;
// PM_NOREMOVE is zero, so this bit decides. A WM_PAINT stays pending even when taken with it,
// until the update region is validated, so a loop that drains the queue by peeking must dispatch
// what it gets.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// ---------------------------------------------------------------------------------------------
// Dialogs: styles, codes, window extra bytes
// ---------------------------------------------------------------------------------------------
constexpr DWORD DS_ABSALIGN = 0x0001;
constexpr DWORD DS_SYSMODAL = 0x0002;
constexpr DWORD DS_3DLOOK = 0x0004;
constexpr DWORD DS_LOCALEDIT = 0x0020;
// When this bit is set the binary template carries a point size and a face name after the caption.
// Code that reads or builds a template must include them exactly when the bit is set, or the items
// after them are read from the wrong offset.
constexpr DWORD DS_SETFONT = 0x0040;
constexpr DWORD DS_MODALFRAME = 0x0080;
constexpr DWORD DS_NOIDLEMSG = 0x0100;

// The result packs the id in the low word and DC_HASDEFID in the high one; with IDOK as default it
// is 0x534B0001. Check the high word first, because the low word alone cannot tell "no default"
// from an id of 0.
constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;  // HIWORD of DM_GETDEFID's result when there is a default

// A dialog procedure returns a 16-bit BOOL that mostly says whether it handled the message. A real
// result for the sender is stored here with SetWindowLong before it returns TRUE.
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
// A class that uses DefDlgProc must reserve at least this many extra bytes, because the three DWL_
// longs at 0, 4 and 8 lie inside them. A class's own extra data starts at offset 30, not at 0.
constexpr int DLGWINDOWEXTRA = 30;

// WM_GETDLGCODE results.
constexpr UINT DLGC_WANTARROWS = 0x0001;
// IsDialogMessage asks the control with WM_GETDLGCODE before it uses a key for navigation. The
// answer is a set of bits, so a control that wants both arrows and characters returns 0x0081.
constexpr UINT DLGC_WANTTAB = 0x0002;
constexpr UINT DLGC_WANTALLKEYS = 0x0004;
constexpr UINT DLGC_WANTMESSAGE = 0x0004;
constexpr UINT DLGC_HASSETSEL = 0x0008;
constexpr UINT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr UINT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr UINT DLGC_RADIOBUTTON = 0x0040;
constexpr UINT DLGC_WANTCHARS = 0x0080;
constexpr UINT DLGC_STATIC = 0x0100;
constexpr UINT DLGC_BUTTON = 0x2000;

// Button ids of dialogs and message boxes.
constexpr int IDOK = 1;
// The dialog manager also sends this id as a WM_COMMAND when Esc is pressed, even if the dialog
// has no such button; Enter falls back to IDOK when there is no default button. A dialog procedure
// should therefore handle both ids.
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// ---------------------------------------------------------------------------------------------
// Static controls
// ---------------------------------------------------------------------------------------------
constexpr DWORD SS_LEFT = 0x00;
// The low values are numbered kinds and not bits: SS_CENTER | SS_RIGHT is 3, which is SS_ICON.
// Separate the kind from flags such as SS_NOPREFIX before comparing.
constexpr DWORD SS_CENTER = 0x01;
constexpr DWORD SS_RIGHT = 0x02;
constexpr DWORD SS_ICON = 0x03;
constexpr DWORD SS_BLACKRECT = 0x04;
constexpr DWORD SS_GRAYRECT = 0x05;
constexpr DWORD SS_WHITERECT = 0x06;
constexpr DWORD SS_BLACKFRAME = 0x07;
constexpr DWORD SS_GRAYFRAME = 0x08;
constexpr DWORD SS_WHITEFRAME = 0x09;
constexpr DWORD SS_SIMPLE = 0x0B;
constexpr DWORD SS_LEFTNOWORDWRAP = 0x0C;
constexpr DWORD SS_NOPREFIX = 0x80;
constexpr UINT STM_SETICON = WM_USER + 0;
constexpr UINT STM_GETICON = WM_USER + 1;

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------
constexpr DWORD BS_PUSHBUTTON = 0x00;
// The kind is a number in the low four bits, so mask with 0x0F and compare. BS_AUTORADIOBUTTON
// with BS_LEFTTEXT is 0x29, which masks to 0x09; testing for single bits would also find
// BS_DEFPUSHBUTTON in it.
constexpr DWORD BS_DEFPUSHBUTTON = 0x01;
constexpr DWORD BS_CHECKBOX = 0x02;
// The AUTO kinds change their own check state on a click. For the plain kinds the parent has to
// send BM_SETCHECK when it gets BN_CLICKED, or the mark stays as it was.
constexpr DWORD BS_AUTOCHECKBOX = 0x03;
constexpr DWORD BS_RADIOBUTTON = 0x04;
constexpr DWORD BS_3STATE = 0x05;
constexpr DWORD BS_AUTO3STATE = 0x06;
constexpr DWORD BS_GROUPBOX = 0x07;
constexpr DWORD BS_USERBUTTON = 0x08;
constexpr DWORD BS_AUTORADIOBUTTON = 0x09;
constexpr DWORD BS_OWNERDRAW = 0x0B;
constexpr DWORD BS_LEFTTEXT = 0x20;

constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;

constexpr UINT BN_CLICKED = 0;
constexpr UINT BN_PAINT = 1;
constexpr UINT BN_HILITE = 2;
constexpr UINT BN_UNHILITE = 3;
constexpr UINT BN_DISABLE = 4;
constexpr UINT BN_DOUBLECLICKED = 5;

// BM_GETSTATE bits beside the check state in the low two bits.
constexpr UINT BST_UNCHECKED = 0x0000;
// The check state is a value from 0 to 2 and the rest are bits, so mask with 0x0003 first. A
// checked button that is held down and has the focus reports 0x000D: 1 + 4 + 8.
constexpr UINT BST_CHECKED = 0x0001;
constexpr UINT BST_INDETERMINATE = 0x0002;
constexpr UINT BST_PUSHED = 0x0004;
constexpr UINT BST_FOCUS = 0x0008;

// ---------------------------------------------------------------------------------------------
// List boxes
// ---------------------------------------------------------------------------------------------
constexpr DWORD LBS_NOTIFY = 0x0001;
constexpr DWORD LBS_SORT = 0x0002;
constexpr DWORD LBS_NOREDRAW = 0x0004;
constexpr DWORD LBS_MULTIPLESEL = 0x0008;
constexpr DWORD LBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD LBS_OWNERDRAWVARIABLE = 0x0020;
// For an owner-drawn list this decides what is stored. Without it the list keeps just the 32-bit
// value given when adding, and LB_GETTEXT returns that value and not text.
constexpr DWORD LBS_HASSTRINGS = 0x0040;
constexpr DWORD LBS_USETABSTOPS = 0x0080;
constexpr DWORD LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr DWORD LBS_MULTICOLUMN = 0x0200;
constexpr DWORD LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr DWORD LBS_EXTENDEDSEL = 0x0800;
constexpr DWORD LBS_DISABLENOSCROLL = 0x1000;
// Mixes list box and window styles: 0x0001 | 0x0002 | 0x00200000 | 0x00800000 = 0x00A00003. It
// includes sorting, so an item added with LB_ADDSTRING need not land at the end; use the returned
// index.
constexpr DWORD LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr UINT LB_ADDSTRING = WM_USER + 1;
// Puts the item at the given index and does not sort, even in an LBS_SORT list. Index -1 appends;
// as WPARAM is 16 bits wide it travels as 0xFFFF.
constexpr UINT LB_INSERTSTRING = WM_USER + 2;
constexpr UINT LB_DELETESTRING = WM_USER + 3;
constexpr UINT LB_RESETCONTENT = WM_USER + 5;
constexpr UINT LB_SETSEL = WM_USER + 6;
// For single-selection lists; -1 clears the selection. Multiple-selection lists use LB_SETSEL,
// where wParam is the state and lParam the index. A selection made by message does not send
// LBN_SELCHANGE, so the caller must update anything that depends on it.
constexpr UINT LB_SETCURSEL = WM_USER + 7;
constexpr UINT LB_GETSEL = WM_USER + 8;
constexpr UINT LB_GETCURSEL = WM_USER + 9;
// Copies without knowing the buffer's size. Ask LB_GETTEXTLEN first and allow one byte more for
// the terminator.
constexpr UINT LB_GETTEXT = WM_USER + 10;
constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_SELECTSTRING = WM_USER + 13;
constexpr UINT LB_DIR = WM_USER + 14;
constexpr UINT LB_GETTOPINDEX = WM_USER + 15;
// Matches a prefix, so "ab" finds "abc"; LB_FINDSTRINGEXACT needs the whole text. The search
// starts after the index in wParam and wraps round, so pass -1 to begin at the first item.
constexpr UINT LB_FINDSTRING = WM_USER + 16;
constexpr UINT LB_GETSELCOUNT = WM_USER + 17;
constexpr UINT LB_GETSELITEMS = WM_USER + 18;
constexpr UINT LB_SETTABSTOPS = WM_USER + 19;
constexpr UINT LB_GETHORIZONTALEXTENT = WM_USER + 20;
constexpr UINT LB_SETHORIZONTALEXTENT = WM_USER + 21;
constexpr UINT LB_SETCOLUMNWIDTH = WM_USER + 22;
constexpr UINT LB_SETTOPINDEX = WM_USER + 24;
constexpr UINT LB_GETITEMRECT = WM_USER + 25;
constexpr UINT LB_GETITEMDATA = WM_USER + 26;
constexpr UINT LB_SETITEMDATA = WM_USER + 27;
constexpr UINT LB_SELITEMRANGE = WM_USER + 28;
constexpr UINT LB_SETCARETINDEX = WM_USER + 31;
constexpr UINT LB_GETCARETINDEX = WM_USER + 32;
constexpr UINT LB_SETITEMHEIGHT = WM_USER + 33;
constexpr UINT LB_GETITEMHEIGHT = WM_USER + 34;
constexpr UINT LB_FINDSTRINGEXACT = WM_USER + 35;

constexpr int LB_OKAY = 0;
// Also the answer of LB_GETCURSEL when nothing is selected, so check for a negative result before
// using it as an index. Keep it signed: in a UINT it becomes 65535.
constexpr int LB_ERR = -1;
constexpr int LB_ERRSPACE = -2;

// A signed constant, unlike its neighbours. HIWORD gives an unsigned value, 0xFFFE for this code,
// which promotes to 65534 and is not equal to -2; cast to int16_t before comparing. The same holds
// for CBN_ERRSPACE.
constexpr int LBN_ERRSPACE = -2;
constexpr UINT LBN_SELCHANGE = 1;
constexpr UINT LBN_DBLCLK = 2;
constexpr UINT LBN_SELCANCEL = 3;
constexpr UINT LBN_SETFOCUS = 4;
constexpr UINT LBN_KILLFOCUS = 5;

// ---------------------------------------------------------------------------------------------
// Combo boxes
// ---------------------------------------------------------------------------------------------
constexpr DWORD CBS_SIMPLE = 0x0001;
// The kind is the low two bits taken as a number. CBS_DROPDOWNLIST is 3, the union of the other
// two, so test (style & 3) == CBS_DROPDOWN; a plain mask would also accept the list form.
constexpr DWORD CBS_DROPDOWN = 0x0002;
constexpr DWORD CBS_DROPDOWNLIST = 0x0003;
constexpr DWORD CBS_OWNERDRAWFIXED = 0x0010;
constexpr DWORD CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr DWORD CBS_AUTOHSCROLL = 0x0040;
constexpr DWORD CBS_OEMCONVERT = 0x0080;
constexpr DWORD CBS_SORT = 0x0100;
constexpr DWORD CBS_HASSTRINGS = 0x0200;
constexpr DWORD CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr DWORD CBS_DISABLENOSCROLL = 0x0800;

constexpr UINT CB_GETEDITSEL = WM_USER + 0;
constexpr UINT CB_LIMITTEXT = WM_USER + 1;
constexpr UINT CB_SETEDITSEL = WM_USER + 2;
// The offsets do not follow the list box ones. This is WM_USER + 3, which a list box takes as
// LB_DELETESTRING, so code shared by both controls must choose the message by class.
constexpr UINT CB_ADDSTRING = WM_USER + 3;
constexpr UINT CB_DELETESTRING = WM_USER + 4;
constexpr UINT CB_DIR = WM_USER + 5;
constexpr UINT CB_GETCOUNT = WM_USER + 6;
constexpr UINT CB_GETCURSEL = WM_USER + 7;
constexpr UINT CB_GETLBTEXT = WM_USER + 8;
constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
constexpr UINT CB_INSERTSTRING = WM_USER + 10;
constexpr UINT CB_RESETCONTENT = WM_USER + 11;
constexpr UINT CB_FINDSTRING = WM_USER + 12;
constexpr UINT CB_SELECTSTRING = WM_USER + 13;
constexpr UINT CB_SETCURSEL = WM_USER + 14;
constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;
constexpr UINT CB_GETITEMDATA = WM_USER + 16;
constexpr UINT CB_SETITEMDATA = WM_USER + 17;
constexpr UINT CB_GETDROPPEDCONTROLRECT = WM_USER + 18;
constexpr UINT CB_SETITEMHEIGHT = WM_USER + 19;
constexpr UINT CB_GETITEMHEIGHT = WM_USER + 20;
constexpr UINT CB_SETEXTENDEDUI = WM_USER + 21;
constexpr UINT CB_GETEXTENDEDUI = WM_USER + 22;
constexpr UINT CB_GETDROPPEDSTATE = WM_USER + 23;
constexpr UINT CB_FINDSTRINGEXACT = WM_USER + 24;

constexpr int CB_OKAY = 0;
constexpr int CB_ERR = -1;
constexpr int CB_ERRSPACE = -2;

constexpr int CBN_ERRSPACE = -1;
constexpr UINT CBN_SELCHANGE = 1;
constexpr UINT CBN_DBLCLK = 2;
// Focus and later codes do not line up with the LBN_ ones, since there is no cancel code here: 3
// is CBN_SETFOCUS but LBN_SELCANCEL. The error code differs too, -1 against -2.
constexpr UINT CBN_SETFOCUS = 3;
constexpr UINT CBN_KILLFOCUS = 4;
constexpr UINT CBN_EDITCHANGE = 5;
constexpr UINT CBN_EDITUPDATE = 6;
constexpr UINT CBN_DROPDOWN = 7;
constexpr UINT CBN_CLOSEUP = 8;
constexpr UINT CBN_SELENDOK = 9;
constexpr UINT CBN_SELENDCANCEL = 10;

// ---------------------------------------------------------------------------------------------
// Edit controls
// ---------------------------------------------------------------------------------------------
constexpr DWORD ES_LEFT = 0x0000;
// Alignment is a small number in the low two bits, with zero for left; the styles from
// ES_MULTILINE on are separate bits.
constexpr DWORD ES_CENTER = 0x0001;
constexpr DWORD ES_RIGHT = 0x0002;
constexpr DWORD ES_MULTILINE = 0x0004;
constexpr DWORD ES_UPPERCASE = 0x0008;
constexpr DWORD ES_LOWERCASE = 0x0010;
constexpr DWORD ES_PASSWORD = 0x0020;
constexpr DWORD ES_AUTOVSCROLL = 0x0040;
// Without it a single-line control takes no more text than fits its width. In a multiline control,
// leaving it out is what turns on word wrap.
constexpr DWORD ES_AUTOHSCROLL = 0x0080;
constexpr DWORD ES_NOHIDESEL = 0x0100;
constexpr DWORD ES_OEMCONVERT = 0x0400;
constexpr DWORD ES_READONLY = 0x0800;
// Has an effect in a multiline control of a dialog, where Enter would otherwise go to the default
// button instead of starting a new line.
constexpr DWORD ES_WANTRETURN = 0x1000;

// The result packs the start in the low word and the end, one past the last character, in the high
// word: characters 3 to 6 selected give 0x00070003. Equal halves mean a caret without a selection.
constexpr UINT EM_GETSEL = WM_USER + 0;
// In the 16-bit form both ends are packed in lParam and wParam is a scrolling flag. MAKELPARAM(0,
// 0xFFFF) selects the whole text. Passing start and end as the two parameters, as on 32-bit
// systems, selects something else.
constexpr UINT EM_SETSEL = WM_USER + 1;
constexpr UINT EM_GETRECT = WM_USER + 2;
constexpr UINT EM_SETRECT = WM_USER + 3;
constexpr UINT EM_SETRECTNP = WM_USER + 4;
constexpr UINT EM_SCROLL = WM_USER + 5;
constexpr UINT EM_LINESCROLL = WM_USER + 6;
constexpr UINT EM_GETMODIFY = WM_USER + 8;
constexpr UINT EM_SETMODIFY = WM_USER + 9;
constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
constexpr UINT EM_LINEINDEX = WM_USER + 11;
constexpr UINT EM_SETHANDLE = WM_USER + 12;
constexpr UINT EM_GETHANDLE = WM_USER + 13;
constexpr UINT EM_GETTHUMB = WM_USER + 14;
constexpr UINT EM_LINELENGTH = WM_USER + 17;
constexpr UINT EM_REPLACESEL = WM_USER + 18;
// The first word of the buffer must hold its size before the call. The copied line has no
// terminator, so the caller adds one at the returned length and must leave room for it.
constexpr UINT EM_GETLINE = WM_USER + 20;
constexpr UINT EM_LIMITTEXT = WM_USER + 21;
constexpr UINT EM_CANUNDO = WM_USER + 22;
constexpr UINT EM_UNDO = WM_USER + 23;
constexpr UINT EM_FMTLINES = WM_USER + 24;
constexpr UINT EM_LINEFROMCHAR = WM_USER + 25;
constexpr UINT EM_SETTABSTOPS = WM_USER + 27;
constexpr UINT EM_SETPASSWORDCHAR = WM_USER + 28;
constexpr UINT EM_EMPTYUNDOBUFFER = WM_USER + 29;
constexpr UINT EM_GETFIRSTVISIBLELINE = WM_USER + 30;
constexpr UINT EM_SETREADONLY = WM_USER + 31;

constexpr UINT EN_SETFOCUS = 0x0100;
constexpr UINT EN_KILLFOCUS = 0x0200;
// Sent after the new text is shown, while EN_UPDATE comes before it is drawn. A handler that sets
// the control's text again causes another of these and needs a guard against recursion.
constexpr UINT EN_CHANGE = 0x0300;
constexpr UINT EN_UPDATE = 0x0400;
constexpr UINT EN_ERRSPACE = 0x0500;
constexpr UINT EN_MAXTEXT = 0x0501;
constexpr UINT EN_HSCROLL = 0x0601;
constexpr UINT EN_VSCROLL = 0x0602;

// ---------------------------------------------------------------------------------------------
// Scroll bars (the controls' own vertical bars use these codes in WM_VSCROLL)
// ---------------------------------------------------------------------------------------------
constexpr UINT SB_HORZ = 0;
// Two sets of numbers share this prefix. The first four choose a bar and the rest say what the
// user did, so 1 is both SB_VERT and SB_LINEDOWN; the parameter it is passed in decides.
constexpr UINT SB_VERT = 1;
constexpr UINT SB_CTL = 2;
constexpr UINT SB_BOTH = 3;
constexpr UINT SB_LINEUP = 0;
constexpr UINT SB_LINEDOWN = 1;
constexpr UINT SB_PAGEUP = 2;
constexpr UINT SB_PAGEDOWN = 3;
// Sent when the thumb is let go, while SB_THUMBTRACK comes repeatedly during the drag. In the
// 16-bit packing the position is the low word of lParam and wParam is the code alone.
constexpr UINT SB_THUMBPOSITION = 4;
constexpr UINT SB_THUMBTRACK = 5;
constexpr UINT SB_TOP = 6;
constexpr UINT SB_BOTTOM = 7;
constexpr UINT SB_ENDSCROLL = 8;

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
// The style is made of fields, with one value from each: buttons, icon, default button and
// modality. MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2 is 0x0124, and the masks split it back into
// 4, 0x0020 and 0x0100.
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
// Equals MB_ICONHAND | MB_ICONQUESTION, so apply MB_ICONMASK and compare the whole value; a
// single-bit test would take this icon for one of those.
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_MODEMASK = 0x3000;
constexpr UINT MB_NOFOCUS = 0x8000;

// ---------------------------------------------------------------------------------------------
// Menus (only what the system menu needs)
// ---------------------------------------------------------------------------------------------
constexpr UINT MF_ENABLED = 0x0000;
// Enabled is the absence of this bit and MF_DISABLED. MF_ENABLED, MF_STRING and MF_BYCOMMAND are
// all zero and cannot be found with a mask.
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYCOMMAND = 0x0000;
// Makes the item argument a zero-based position instead of a command id. Positions shift after
// DeleteMenu, so delete from the end or use ids when removing several.
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;

// ---------------------------------------------------------------------------------------------
// System cursors and icons (integer-resource names for LoadCursor/LoadIcon with no instance)
// ---------------------------------------------------------------------------------------------
#define IDC_ARROW MAKEINTRESOURCE(32512)
// Macros because MAKEINTRESOURCE casts an integer to a pointer, which a constexpr cannot do. The
// pointer is an id, 32513 or 0x7F01, with nothing above the low 16 bits; it must not be read as
// text.
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

// The numbers repeat those of the cursors: 32513 is IDC_IBEAM for LoadCursor and IDI_HAND for
// LoadIcon. The called function picks the meaning, and a wrong pairing still compiles.
#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------
struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  // Bytes reserved in each window of the class, reached with non-negative indexes. A word at index
  // i needs i + 2 bytes and a long i + 4, so a single long at 0 needs 4 here.
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // The 1 is added because colour index 0 is valid, while a zero handle means no brush; with none,
  // the window has to erase its own background.
  HBRUSH hbrBackground;  // a brush, or a system colour index + 1 (COLOR_WINDOW + 1 ...)
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};
using LPWNDCLASS = WNDCLASS*;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  // In screen coordinates, unlike the client point packed in the lParam of a client mouse message;
  // use ScreenToClient before comparing the two.
  POINT pt;
};
using LPMSG = MSG*;

struct PAINTSTRUCT {
  HDC hdc;
  // Nonzero when the background still needs erasing, that is, when WM_ERASEBKGND did not do it.
  // The painting code must then fill rcPaint itself.
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};
using LPPAINTSTRUCT = PAINTSTRUCT*;

struct CREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  // Height comes before width and y before x, the reverse of CreateWindow's arguments. Fill and
  // read these by name, as a positional initializer would swap them without a warning.
  int16_t cy;
  int16_t cx;
  int16_t y;
  int16_t x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};
using LPCREATESTRUCT = CREATESTRUCT*;

struct MINMAXINFO {
  // WM_GETMINMAXINFO arrives with the record already filled with defaults, so a handler changes
  // just the limits it cares about and leaves the others.
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// WM_NCCALCSIZE (wParam FALSE): lParam points at the window rectangle, to be made the client one.
struct NCCALCSIZE_PARAMS {
  // The three-rectangle form belongs to wParam TRUE: on entry the proposed window rectangle, the
  // old window rectangle and the old client rectangle. The first is replaced by the new client
  // rectangle.
  RECT rgrc[3];
  void* lppos;
};

// WM_DRAWITEM's record (owner-drawn controls): the kind of control, what to draw and how.
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_FOCUS = 0x0010;
constexpr UINT ODS_COMBOBOXEDIT = 0x1000;
// WM_DRAWITEM's record (owner-drawn controls).
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  // For lists this is the item index. An empty list is drawn with -1, which is 0xFFFF in this
  // unsigned field, so test for it before fetching any item.
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};

// Each half is cast to a signed 16-bit value because coordinates go negative left of or above the
// origin, for instance during capture. 0xFFF6000A gives x = 10 and y = -10; unsigned, y would read
// 65526. The cast to DWORD first drops the upper half of a pointer-sized parameter.
constexpr POINT MAKEPOINT(LPARAM l) {
  return POINT{static_cast<int16_t>(LOWORD(static_cast<DWORD>(l))),
               static_cast<int16_t>(HIWORD(static_cast<DWORD>(l)))};
}

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// ---------------------------------------------------------------------------------------------
// Window classes
// ---------------------------------------------------------------------------------------------
ATOM RegisterClass(const WNDCLASS* wc);
// Fails while a window of the class still exists, so destroy the windows first.
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND hwnd, LPSTR buffer, int size);
WORD GetClassWord(HWND hwnd, int index);
WORD SetClassWord(HWND hwnd, int index, WORD value);
LONG GetClassLong(HWND hwnd, int index);
LONG SetClassLong(HWND hwnd, int index, LONG value);

// ---------------------------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------------------------
// For a child, `menu` carries the control id; for a popup, `parent` is its owner.
HWND CreateWindow(LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);
// CW_USEDEFAULT widens from int16_t to -32768 in these int parameters. Compare against the
// constant and not against 0x8000, which is +32768 as an int.
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    LPVOID param);
BOOL DestroyWindow(HWND hwnd);
BOOL ShowWindow(HWND hwnd, int command);  // whether the window was visible before
// Sends WM_PAINT straight to the procedure if there is anything to repaint, without waiting for
// the queue. With an empty update region it does nothing, so invalidate first.
void UpdateWindow(HWND hwnd);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
void GetWindowRect(HWND hwnd, RECT* rect);  // screen coordinates
void GetClientRect(HWND hwnd, RECT* rect);  // 0,0 to the client size
void ClientToScreen(HWND hwnd, POINT* point);
void ScreenToClient(HWND hwnd, POINT* point);
// A RECT is laid out like two POINTs, so a rectangle can be converted by passing its address as
// points with a count of 2.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);  // 0: the screen
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT point);
HWND GetDesktopWindow();

BOOL IsWindow(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);  // it and all its ancestors are visible
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);       // any depth
BOOL EnableWindow(HWND hwnd, BOOL enable);  // whether it was disabled before
BOOL BringWindowToTop(HWND hwnd);
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND FindWindow(LPCSTR className, LPCSTR caption);  // top-level windows; null matches all
HWND GetParent(HWND hwnd);                          // a child's parent, a popup's owner
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetTopWindow(HWND parent);  // 0: the topmost top-level window
HWND GetNextWindow(HWND hwnd, UINT relation);
// The callback returns TRUE to go on and FALSE to stop, so a search returns FALSE once it has
// found its window and passes the result back through lParam.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);  // top-level windows, topmost first
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
HWND GetDlgItem(HWND dialog, int id);
int GetDlgCtrlID(HWND hwnd);

int GetWindowText(HWND hwnd, LPSTR buffer, int size);
void SetWindowText(HWND hwnd, LPCSTR text);
int GetWindowTextLength(HWND hwnd);

// Negative indexes are the GWW_/GWL_ values; 0 and up address the window's extra bytes.
WORD GetWindowWord(HWND hwnd, int index);
WORD SetWindowWord(HWND hwnd, int index, WORD value);
LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
// A procedure pointer does not fit in a LONG on this host: GWL_WNDPROC gives and takes a 32-bit
// token for the procedure instead, and these two are the pointer forms of the same field.
WNDPROC GetWindowProc(HWND hwnd);
// Keep the previous procedure when subclassing and hand it unhandled messages through
// CallWindowProc; without that the control loses its own behaviour.
WNDPROC SetWindowProc(HWND hwnd, WNDPROC proc);  // returns the previous procedure

// ---------------------------------------------------------------------------------------------
// Messages and the queue
// ---------------------------------------------------------------------------------------------
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled, so a pointer in lParam must outlive the call. A local
// buffer is fine with SendMessage but not here.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Both bounds zero mean no filter. WM_QUIT comes through whatever the filter is, and its wParam
// holds the exit code given to PostQuitMessage.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);  // 0 for WM_QUIT
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT flags);
// Queues a WM_CHAR for a key press that makes a character and leaves msg as it was. Call it before
// DispatchMessage; without it, controls see key codes but no text.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
void WaitMessage();
DWORD GetMessagePos();
LONG GetMessageTime();
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The interval is 16 bits wide, so 65535 ms is the longest; 70000 would wrap to 4464. For longer
// waits count several ticks. With a null proc the timer arrives as WM_TIMER, with the id in
// wParam.
UINT SetTimer(HWND hwnd, UINT id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT id);

// ---------------------------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------------------------
void InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);  // null: the whole client area
void ValidateRect(HWND hwnd, const RECT* rect);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
// Call it in response to WM_PAINT and pair it with EndPaint, using the same record. It validates
// the update region, so read GetUpdateRect beforehand if the area is needed.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
void EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);        // client area, clipped to the window and its ancestors
HDC GetWindowDC(HWND hwnd);  // the whole window, frame included
// Each GetDC or GetWindowDC needs one of these. A context from BeginPaint does not: EndPaint gives
// that one back.
int ReleaseDC(HWND hwnd, HDC dc);

// ---------------------------------------------------------------------------------------------
// Input: focus, keyboard, capture, cursor
// ---------------------------------------------------------------------------------------------
HWND SetFocus(HWND hwnd);  // returns the window that had the focus
HWND GetFocus();
// The result is a signed 16-bit value, so "down" can be tested as < 0. Comparing with 1 or TRUE
// would look at the toggle bit instead.
SHORT GetKeyState(int vk);       // as of the message being handled; high bit set while down
SHORT GetAsyncKeyState(int vk);  // as of now
HWND SetCapture(HWND hwnd);
void ReleaseCapture();
HWND GetCapture();

HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
HCURSOR SetCursor(HCURSOR cursor);  // returns the previous cursor
HCURSOR GetCursor();
// A counter and not a switch: two hides need two shows before the cursor is seen again, so calls
// must be balanced on every path.
int ShowCursor(BOOL show);  // the new display count; the cursor shows while it is >= 0
void GetCursorPos(POINT* point);
void SetCursorPos(int x, int y);

// ---------------------------------------------------------------------------------------------
// Icons
// ---------------------------------------------------------------------------------------------
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// ---------------------------------------------------------------------------------------------
// The system menu
// ---------------------------------------------------------------------------------------------
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
// Because -1 is also nonzero, compare with it explicitly to find a missing item; a plain truth
// test would confuse it with the grayed or disabled state.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT flags);  // previous state, or -1
BOOL DeleteMenu(HMENU menu, UINT item, UINT flags);

// ---------------------------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------------------------
// Templates are the 16-bit binary layout; a template handle is a global memory block.
HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
// Takes the template itself, while DialogBoxIndirect takes a global memory handle to one. The
// dialog is modeless: it returns at once, needs IsDialogMessage in the caller's loop for Tab and
// Enter, and is closed with DestroyWindow and not EndDialog.
HWND CreateDialogIndirect(HINSTANCE instance, const void* dialogTemplate, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc,
                       LPARAM param);
HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, HWND owner,
                               DLGPROC proc, LPARAM param);
// Runs its own message loop and returns once EndDialog is called, with the result given there. It
// returns -1 if the dialog cannot be created, so do not use -1 as a result of your own.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxIndirect(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE instance, HGLOBAL dialogTemplate, HWND owner, DLGPROC proc,
                           LPARAM param);
// Just marks the modal dialog as finished; the window goes after the procedure has returned to the
// dialog's loop. Code after this call still runs with valid controls.
void EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Nonzero means the message has been dealt with and must not also go to TranslateMessage and
// DispatchMessage, or it would be handled twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Converts dialog units using the dialog's own font: x is in quarters of the average character
// width and y in eighths of the height. With 8 by 16 characters, 40 by 14 units become 80 by 28
// pixels.
void MapDialogRect(HWND dialog, RECT* rect);
DWORD GetDialogBaseUnits();

void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
// A result of 0 is either the number zero or text that could not be read; translated tells which.
// For negative input pass isSigned and cast the result to int16_t, since -1 comes back as 65535.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks one button and clears the others with ids from firstId to lastId, so the ids of a group
// must be consecutive and hold no unrelated button.
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------------------------
// Message boxes
// ---------------------------------------------------------------------------------------------
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style);  // the button's id
// Takes the MB_ICON values, so a sound can be matched to the icon of the message box it goes with.
void MessageBeep(UINT kind);
