// The script runner: one command at a time from the idle hook, waits looked at again whenever the
// program has done something (or by their time limit), input pushed through the scripted
// backend, failures ending the process with code 3.
#include "win16/automation/script_runner.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "win16/automation/input_injection.h"
#include "win16/automation/script.h"
#include "win16/automation/scripted_backend.h"
#include "win16/automation/window_dump.h"
#include "win16/gdi.h"
#include "win16/gdi/code_page.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/regular_file.h"
#include "win16/user.h"
#include "win16/user/dialogs/box_responder.h"
#include "win16/user/input/idle.h"
#include "win16/user/painting/desktop.h"

namespace win16::automation {

namespace {

constexpr DWORD kDefaultWaitMs = 10000;
// Far more than any script of ours: a script is a list of steps a person or a test writes.
constexpr size_t kMostScriptBytes = 1 << 20;

// Done moves on to the next command. Waiting and Acted both run the same command again later, but
// Acted tells the idle hook that something was done.
enum class Step { Done, Waiting, Acted };

// The state that must outlive a single idle call, since a command may need many calls before it is
// done.
struct Runner {
  std::string path;
  std::vector<ScriptCommand> commands;
  size_t next = 0;
  bool loaded = false;
  // Not owned: WrapBackendForScript gives the object itself to its caller.
  ScriptedBackend* backend = nullptr;
  // Set by wait-window and wait-box. The window may be destroyed later while the handle stays, so
  // users test it with IsWindow first.
  HWND current;
  Modifiers held;  // the modifiers of hold, down until release
  // The last click pushed, so that two clicks a script means as single ones never merge.
  bool clicked = false;
  POINT lastClick{0, 0};
  DWORD lastClickTime = 0;
  // The command in progress.
  bool started = false;
  DWORD startTime = 0;
  // Lets select remember, between calls, that it has dealt with opening the list; IdleStep zeroes
  // it for each new command.
  int phase = 0;
};

Runner& TheRunner() {
  static Runner runner;
  return runner;
}

// Callers rely on this not returning: they use the handle or number they have just tested without
// another branch.
[[noreturn]] void Fail(const ScriptCommand& command, const std::string& reason) {
  std::fprintf(stderr, "%s:%d: %s\n  %s\n", TheRunner().path.c_str(), command.line,
               command.source.c_str(), reason.c_str());
  // _exit does not flush stdio buffers, so both streams are flushed by hand.
  std::fflush(stderr);
  std::fflush(stdout);
  // Leave at once: the failure happens inside the program's message loop, whose state is not fit
  // for an orderly shutdown.
  _exit(kScriptFailureExitCode);
}

// The index is the limit's place among the arguments: 1 for wait-window, after the caption, and 3
// for wait-until. Text without a leading number reads as 0, which is over at the first look.
DWORD TimeoutOf(const ScriptCommand& command, size_t index) {
  if (command.args.size() <= index)
    return kDefaultWaitMs;
  return static_cast<DWORD>(std::strtoul(command.args[index].c_str(), nullptr, 10));
}

// A command that waits asks to be looked at again by its time limit: the program's thread then
// blocks until that time or until something happens, whichever is first (each change to the
// windows comes with a look at the queue, which runs the script again).
bool TimedOut(const Runner& r, DWORD limit) {
  WakeIdleHookAt(r.startTime + limit);
  // Subtracting first gives the elapsed time even when the unsigned clock has wrapped since the
  // start, where comparing against startTime + limit would not.
  return ClockNow() - r.startTime >= limit;
}

// "Save &As" becomes "Save As" and "R&&D" becomes "R&D", so scripts can name controls by the text
// a user sees.
std::string StripMnemonic(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&')
        out += '&', ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

// Depth-first search of `parent`'s descendants for an id or a text (mnemonics removed).
HWND FindControl(HWND parent, const std::string& name, bool byText, int id) {
  // A child is tested before its own descendants, and those before its next sibling. With
  // duplicate ids or texts the first in this order wins, hidden and disabled controls included.
  for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    // Both ids are cut to signed 16 bits, so -1 in a script matches a window word of 0xFFFF.
    if (byText ? StripMnemonic(WindowTextUtf8(child)) == name
               : static_cast<int16_t>(GetWindowWord(child, GWW_ID)) == static_cast<int16_t>(id)) {
      return child;
    }
    if (HWND inner = FindControl(child, name, byText, id))
      return inner;
  }
  return HWND();
}

// Takes one optional sign and then digits: "-1" and "+5" pass, while "", "-" and "1.5" do not. The
// size of the number is not checked.
bool IsNumber(const std::string& s) {
  if (s.empty())
    return false;
  size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
  if (i == s.size())
    return false;
  for (; i < s.size(); ++i) {
    if (!std::isdigit(static_cast<unsigned char>(s[i])))
      return false;
  }
  return true;
}

// Quotes decide the meaning: 12 looks for the control with id 12, "12" for one whose text is 12.
// The result is not null, because a failed search ends the process.
HWND ResolveControl(const ScriptCommand& command, size_t index) {
  const Runner& r = TheRunner();
  if (!r.current || !IsWindow(r.current))
    Fail(command, "no current window (use wait-window or wait-box first)");
  const std::string& name = command.args[index];
  bool quoted = index < command.quoted.size() && command.quoted[index];
  HWND found;
  if (!quoted && IsNumber(name)) {
    found = FindControl(r.current, name, false, std::atoi(name.c_str()));
  } else {
    found = FindControl(r.current, name, true, 0);
  }
  if (!found)
    Fail(command, "no control " + name + " in the current window");
  return found;
}

// In screen coordinates, which the injected clicks use: a window from (10, 20) to (110, 40) gives
// (60, 30).
POINT CenterOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{static_cast<int16_t>((r.left + r.right) / 2),
               static_cast<int16_t>((r.top + r.bottom) / 2)};
}

// The window system joins two clicks at one spot within its double-click time; a script's single
// clicks wait that long when they would land where the previous one did (a list that scrolled
// under the mouse, say), so they stay single as the script means them.
constexpr DWORD kDoubleClickGuardMs = 600;
// Pixels in either direction, with the limit itself still counted as the same spot.
constexpr int kDoubleClickSlop = 4;

// On true the caller must return Waiting before it pushes anything, as its command is then run
// again from the top. After a click at 1000, a look at 1200 joins (200 < 600) and asks to be woken
// at 1600, when 600 < 600 fails and the click may go.
bool ClickWouldJoinPrevious(POINT at) {
  const Runner& r = TheRunner();
  bool joins = r.clicked && ClockNow() - r.lastClickTime < kDoubleClickGuardMs &&
               std::abs(at.x - r.lastClick.x) <= kDoubleClickSlop &&
               std::abs(at.y - r.lastClick.y) <= kDoubleClickSlop;
  if (joins)
    WakeIdleHookAt(r.lastClickTime + kDoubleClickGuardMs);
  return joins;
}

// Every click of the runner goes through here, so the guard knows the last one. The modifiers of
// hold go with it.
void PushClick(POINT at, int clicks) {
  Runner& r = TheRunner();
  r.clicked = true;
  r.lastClick = at;
  r.lastClickTime = ClockNow();
  InjectClicks(at.x, at.y, clicks, r.held);
}

// Names are case-sensitive and 0 means unknown. Letters are raised to capitals because the virtual
// key codes of letters and digits are their ASCII values: both a and A give 65.
int KeyCode(const std::string& name) {
  struct Named {
    const char* name;
    int vk;
  };
  static const Named names[] = {
      {"Return", VK_RETURN}, {"Escape", VK_ESCAPE}, {"Tab", VK_TAB},      {"Space", VK_SPACE},
      {"Up", VK_UP},         {"Down", VK_DOWN},     {"Left", VK_LEFT},    {"Right", VK_RIGHT},
      {"Home", VK_HOME},     {"End", VK_END},       {"PageUp", VK_PRIOR}, {"PageDown", VK_NEXT},
      {"Back", VK_BACK},     {"Delete", VK_DELETE},
  };
  for (const Named& n : names) {
    if (name == n.name)
      return n.vk;
  }
  // The length test leaves a plain F to the letter rule below; F13 fits neither rule and gives 0.
  if (name.size() >= 2 && name[0] == 'F' && IsNumber(name.substr(1))) {
    int n = std::atoi(name.c_str() + 1);
    if (n >= 1 && n <= 12)
      return VK_F1 + n - 1;
  }
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    return std::toupper(static_cast<unsigned char>(name[0]));
  }
  return 0;
}

int ModifierCode(const std::string& name) {
  if (name == "shift")
    return VK_SHIFT;
  if (name == "ctrl")
    return VK_CONTROL;
  if (name == "alt")
    return VK_MENU;
  return 0;
}

// Passes the held modifiers as a copy, so an ordinary key leaves them unchanged.
void PushKey(int vk, bool down) {
  InjectKey(static_cast<UINT>(vk), down, TheRunner().held);
}

// Passes the held modifiers by reference: later clicks, keys and text carry the new state.
void PushModifier(int vk, bool down) {
  InjectModifier(static_cast<UINT>(vk), down, TheRunner().held);
}

// An unknown word leaves out unchanged and returns false, which lets the caller report the word.
bool ParseBool(const std::string& value, bool& out) {
  if (value == "true" || value == "1" || value == "yes")
    return out = true, true;
  if (value == "false" || value == "0" || value == "no")
    return out = false, true;
  return false;
}

// Two items One and Two are compared as One|Two; an empty list gives an empty text.
std::string JoinItems(const std::vector<std::string>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i)
      out += '|';
    out += items[i];
  }
  return out;
}

// Whether control C's property has the value (`expect C PROPERTY VALUE`); `got` is what it has.
bool PropertyMatches(const ScriptCommand& command, std::string& got) {
  HWND control = ResolveControl(command, 0);
  const std::string& property = command.args[1];
  const std::string& want = command.args[2];
  bool match = false;
  auto boolProperty = [&](bool actual) {
    bool wanted = false;
    if (!ParseBool(want, wanted))
      Fail(command, "expected true or false, not " + want);
    got = actual ? "true" : "false";
    match = actual == wanted;
  };
  if (property == "text") {
    got = WindowTextUtf8(control);
    match = got == want;
  } else if (property == "enabled") {
    boolProperty(IsWindowEnabled(control));
  } else if (property == "visible") {
    boolProperty(IsWindowVisible(control));
  } else if (property == "checked") {
    boolProperty(IsChecked(control));
  } else if (property == "focus") {
    boolProperty(GetFocus() == control);
  } else if (property == "selection") {
    got = std::to_string(ControlSelection(control));
    match = got == want;
  } else if (property == "items") {
    got = JoinItems(ControlItems(control));
    match = got == want;
  } else if (property.rfind("word:", 0) == 0 && IsNumber(property.substr(5))) {
    // A word of the control's extra bytes, where a program's own control keeps its state.
    got = std::to_string(GetWindowWord(control, std::atoi(property.c_str() + 5)));
    match = got == want;
  } else {
    Fail(command, "unknown property " + property);
  }
  return match;
}

[[noreturn]] void FailMismatch(const ScriptCommand& command, const std::string& got) {
  Fail(command, command.args[1] + " is \"" + got + "\", expected \"" + command.args[2] + "\"");
}

// Looks once and fails on a mismatch; wait-until repeats the same test until its limit.
void Expect(const ScriptCommand& command) {
  std::string got;
  if (!PropertyMatches(command, got))
    FailMismatch(command, got);
}

bool WriteText(const std::string& path, const std::string& text) {
  // An empty path stands for standard output, which is how dump without an argument prints.
  if (path.empty()) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
    return true;
  }
  std::ofstream out(path, std::ios::binary);
  // If the file did not open, this write fails as well, so the state returned below covers both
  // cases.
  out << text;
  return static_cast<bool>(out);
}

// The newest visible top-level window that `accept` takes.
template <class Accept>
HWND NewestTopLevel(Accept accept) {
  // Age is judged by handle value, not by stacking order: of handles 3 and 7, the window with 7
  // wins even when it lies underneath.
  HWND best;
  for (HWND w = GetTopWindow(HWND()); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (!IsWindowVisible(w) || !accept(w))
      continue;
    if (!best || best.value < w.value)
      best = w;
  }
  return best;
}

// The drop-down list of an open combo box: the visible top-level list window on top.
HWND DroppedList() {
  // The walk starts at the top of the stacking order, so the first match is the uppermost.
  for (HWND w = GetTopWindow(HWND()); w; w = GetWindow(w, GW_HWNDNEXT)) {
    std::string cls = ClassNameOf(w);
    if (IsWindowVisible(w) && (cls == "LISTBOX" || cls == "COMBOLBOX"))
      return w;
  }
  return HWND();
}

// Clicks item `index` of list box `list`, scrolling it into view first.
Step ClickListItem(const ScriptCommand& command, HWND list, int index) {
  int count = static_cast<int>(SendMessage(list, LB_GETCOUNT, 0, 0));
  if (index < 0 || index >= count) {
    Fail(command,
         "no item " + std::to_string(index) + " (the list holds " + std::to_string(count) + ")");
  }
  RECT item{};
  RECT client{};
  GetClientRect(list, &client);
  // The rectangle counts only if the item lies wholly in view. Otherwise the list is scrolled and
  // asked again, because scrolling moves the item.
  if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                  reinterpret_cast<LPARAM>(&item)) == LB_ERR ||
      item.top < client.top || item.bottom > client.bottom) {
    SendMessage(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
    if (SendMessage(list, LB_GETITEMRECT, static_cast<WPARAM>(index),
                    reinterpret_cast<LPARAM>(&item)) == LB_ERR) {
      Fail(command, "item " + std::to_string(index) + " cannot be shown");
    }
  }
  POINT at{static_cast<int16_t>((item.left + item.right) / 2),
           static_cast<int16_t>((item.top + item.bottom) / 2)};
  // Item rectangles are in client coordinates, but both the guard and the click need screen
  // coordinates.
  ClientToScreen(list, &at);
  if (ClickWouldJoinPrevious(at))
    return Step::Waiting;
  PushClick(at, 1);
  return Step::Done;
}

// A list box needs one click. A combo box takes two phases over several idle calls: phase 0 opens
// the list, phase 1 waits for it and clicks the item.
Step Select(const ScriptCommand& command) {
  Runner& r = TheRunner();
  HWND control = ResolveControl(command, 0);
  if (!IsNumber(command.args[1]))
    Fail(command, "the item must be a number");
  int index = std::atoi(command.args[1].c_str());
  std::string cls = ClassNameOf(control);
  if (cls == "LISTBOX")
    return ClickListItem(command, control, index);
  if (cls != "COMBOBOX")
    Fail(command, command.args[0] + " is no list box or combo box");
  if (r.phase == 0) {
    // An open list is left alone, since a click on the combo would close it again.
    if (!SendMessage(control, CB_GETDROPPEDSTATE, 0, 0)) {
      if (ClickWouldJoinPrevious(CenterOf(control)))
        return Step::Waiting;
      PushClick(CenterOf(control), 1);
    }
    r.phase = 1;
    // Gives the program its turn to handle the click; the list cannot be expected before that.
    return Step::Acted;
  }
  HWND list = DroppedList();
  if (!list || !SendMessage(control, CB_GETDROPPEDSTATE, 0, 0)) {
    // Counted from the start of the command, so time spent in the double-click guard is included.
    if (TimedOut(r, 2000))
      Fail(command, "the combo box's list did not drop down");
    return Step::Waiting;
  }
  // A LISTBOX answers item messages itself; for a COMBOLBOX the rows are worked out from the
  // combo's count and height.
  if (ClassNameOf(list) == "LISTBOX")
    return ClickListItem(command, list, index);
  // The combo box's own drop-down list: rows of the combo's item height from the top.
  int count = static_cast<int>(SendMessage(control, CB_GETCOUNT, 0, 0));
  int height = static_cast<int>(SendMessage(control, CB_GETITEMHEIGHT, 0, 0));
  RECT client{};
  GetClientRect(list, &client);
  if (index < 0 || index >= count) {
    Fail(command,
         "no item " + std::to_string(index) + " (the list holds " + std::to_string(count) + ")");
  }
  // The height is tested first to avoid dividing by zero. A client area of 100 with rows of 20
  // shows 5, so 6 items fail.
  if (height <= 0 || (client.bottom - client.top) / height < count) {
    Fail(command, "the drop-down list scrolls; select can only click lists that show every item");
  }
  // The middle of the row: index 2 at height 20 is 2 * 20 + 10 = 50 below the top.
  POINT at{static_cast<int16_t>((client.left + client.right) / 2),
           static_cast<int16_t>(client.top + index * height + height / 2)};
  ClientToScreen(list, &at);
  if (ClickWouldJoinPrevious(at))
    return Step::Waiting;
  PushClick(at, 1);
  return Step::Done;
}

Step WaitWindow(const ScriptCommand& command) {
  Runner& r = TheRunner();
  const std::string& caption = command.args[0];
  // Searching back from position 0 tests the start alone, so "Editor" finds "Editor - notes". An
  // empty caption takes any visible top-level window.
  HWND found = NewestTopLevel([&](HWND w) { return WindowTextUtf8(w).rfind(caption, 0) == 0; });
  if (found) {
    r.current = found;
    return Step::Done;
  }
  if (TimedOut(r, TimeoutOf(command, 1)))
    Fail(command, "no window \"" + caption + "\" appeared");
  return Step::Waiting;
}

Step WaitBox(const ScriptCommand& command) {
  Runner& r = TheRunner();
  HWND found = NewestTopLevel([](HWND w) { return user::FindMessageBoxWindow(w) != nullptr; });
  if (found) {
    // Later commands now look for their controls, such as the box's buttons, inside the box.
    r.current = found;
    return Step::Done;
  }
  if (TimedOut(r, TimeoutOf(command, 0)))
    Fail(command, "no message box appeared");
  return Step::Waiting;
}

Step WaitGone(const ScriptCommand& command) {
  Runner& r = TheRunner();
  // Having no current window counts as gone too. The old handle is kept, so commands on controls
  // fail until another wait finds a window.
  if (!r.current || !IsWindow(r.current))
    return Step::Done;
  if (TimedOut(r, TimeoutOf(command, 0)))
    Fail(command, "the current window is still there");
  return Step::Waiting;
}

// Serves both click and double-click. The guard holds for both, or the first press of a double
// click could pair with an earlier click.
Step Click(const ScriptCommand& command) {
  HWND control = ResolveControl(command, 0);
  if (ClickWouldJoinPrevious(CenterOf(control)))
    return Step::Waiting;
  PushClick(CenterOf(control), command.verb == "click" ? 1 : 2);
  return Step::Done;
}

// The caption's parts a script can click, by the hit test the window gives them.
int CaptionPartHit(const std::string& name) {
  static const std::pair<const char*, int> parts[] = {{"close", HTCLOSE},
                                                      {"minimize", HTMINBUTTON},
                                                      {"maximize", HTMAXBUTTON},
                                                      {"sysmenu", HTSYSMENU},
                                                      {"caption", HTCAPTION}};
  for (const auto& [part, hit] : parts)
    if (name == part)
      return hit;
  return 0;
}

// The centre of the part of `hwnd`'s frame that hit-tests as `hit`, looked for where a user
// would look: along the top of the window, whatever the look draws there.
bool CaptionPartCentre(HWND hwnd, int hit, POINT* at) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  // Starts as an inside-out box that the first hit turns right. For a window from x = 10 to 110,
  // left is 110 and right is 9, and they stay so when nothing hits.
  int left = r.right, right = r.left - 1, top = r.bottom, bottom = r.top - 1;
  // Looks at most two caption heights down: from top 50 with a height of 20, rows 50 to 89. A
  // shorter window ends the search sooner.
  const int depth = std::min<int>(r.bottom, r.top + 2 * GetSystemMetrics(SM_CYCAPTION));
  for (int y = r.top; y < depth; ++y) {
    for (int x = r.left; x < r.right; ++x) {
      LPARAM where = MAKELONG(static_cast<WORD>(x), static_cast<WORD>(y));
      // Asks the window itself about each pixel in turn, so no knowledge of where the frame draws
      // its boxes is needed.
      if (static_cast<int16_t>(SendMessage(hwnd, WM_NCHITTEST, 0, where)) != hit)
        continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < left)
    return false;
  *at = POINT{static_cast<int16_t>((left + right) / 2), static_cast<int16_t>((top + bottom) / 2)};
  return true;
}

// A click (or, for double-click-caption, two) on a box of the current window's caption (close,
// minimize, maximize, sysmenu) or on the bar itself (caption): the same in every look, and a
// failure where the look has no such box.
Step ClickCaption(const ScriptCommand& command) {
  const Runner& r = TheRunner();
  int hit = CaptionPartHit(command.args[0]);
  if (!hit)
    Fail(command, "unknown caption part " + command.args[0]);
  if (!r.current || !IsWindow(r.current))
    Fail(command, "no current window");
  POINT at{};
  if (!CaptionPartCentre(r.current, hit, &at))
    Fail(command, "the current window has no " + command.args[0] + " box");
  if (ClickWouldJoinPrevious(at))
    return Step::Waiting;
  PushClick(at, command.verb == "click-caption" ? 1 : 2);
  return Step::Done;
}

// The key with the named modifiers around it; a modifier already held by hold stays down.
Step Key(const ScriptCommand& command) {
  Runner& r = TheRunner();
  int vk = KeyCode(command.args[0]);
  if (!vk)
    Fail(command, "unknown key " + command.args[0]);
  std::vector<int> mods;
  for (size_t i = 1; i < command.args.size(); ++i) {
    int mod = ModifierCode(command.args[i]);
    if (!mod)
      Fail(command, "unknown modifier " + command.args[i]);
    mods.push_back(mod);
  }
  // Noted before the pushes below, which change r.held.
  bool wasShift = r.held.shift, wasCtrl = r.held.ctrl, wasAlt = r.held.alt;
  for (int mod : mods) PushModifier(mod, true);
  PushKey(vk, true);
  PushKey(vk, false);
  // Released in reverse order. After hold shift, the line key A shift ctrl sends shift down, ctrl
  // down, A down and up, then ctrl up; shift stays down.
  for (auto it = mods.rbegin(); it != mods.rend(); ++it) {
    bool keep = (*it == VK_SHIFT && wasShift) || (*it == VK_CONTROL && wasCtrl) ||
                (*it == VK_MENU && wasAlt);
    if (!keep)
      PushModifier(*it, false);
  }
  return Step::Done;
}

Step Type(const ScriptCommand& command) {
  // Converted first because InjectText sends one record per byte, and a UTF-8 letter may take
  // several.
  InjectText(gdi::Utf8ToSystemText(command.args[0]), TheRunner().held);
  return Step::Done;
}

// These stay in force across commands, for clicks and typed text as well as keys, until release.
Step Hold(const ScriptCommand& command) {
  for (const std::string& name : command.args) {
    int mod = ModifierCode(name);
    if (!mod)
      Fail(command, "unknown modifier " + name);
    PushModifier(mod, true);
  }
  return Step::Done;
}

// Sends key-up records just for modifiers that are down, so release with nothing held does
// nothing.
Step Release(const ScriptCommand&) {
  const Runner& r = TheRunner();
  if (r.held.alt)
    PushModifier(VK_MENU, false);
  if (r.held.ctrl)
    PushModifier(VK_CONTROL, false);
  if (r.held.shift)
    PushModifier(VK_SHIFT, false);
  return Step::Done;
}

Step ExpectStep(const ScriptCommand& command) {
  Expect(command);
  return Step::Done;
}

Step WaitUntil(const ScriptCommand& command) {
  std::string got;
  // Tested before the time limit, so a value that arrives by the last look still passes.
  if (PropertyMatches(command, got))
    return Step::Done;
  if (TimedOut(TheRunner(), TimeoutOf(command, 3)))
    FailMismatch(command, got);
  return Step::Waiting;
}

Step Dump(const ScriptCommand& command) {
  if (!WriteText(command.args.empty() ? std::string() : command.args[0], DumpWindowTree())) {
    // args[0] exists here: without an argument the text goes to standard output, and that path
    // reports success.
    Fail(command, "cannot write " + command.args[0]);
  }
  return Step::Done;
}

Step Shot(const ScriptCommand& command) {
  // Pending changes must reach the desktop surface first, or the picture would show an older
  // state.
  user::FlushDisplay();
  if (!SaveDesktopShot(command.args[0]))
    Fail(command, "cannot write " + command.args[0]);
  return Step::Done;
}

// Waits for a file that something outside the program makes (a test's hook telling that it has
// acted). Nothing in the program's wait tells of another process's files, so the command looks
// again every kFileLookMs until the file is there or its time is up.
Step WaitFile(const ScriptCommand& command) {
  constexpr DWORD kFileLookMs = 20;
  const std::string& path = command.args[0];
  if (access(path.c_str(), F_OK) == 0)
    return Step::Done;
  const Runner& r = TheRunner();
  DWORD limit = TimeoutOf(command, 1);
  if (TimedOut(r, limit))
    Fail(command, "no file " + path + " after " + std::to_string(limit) + " ms");
  WakeIdleHookAt(ClockNow() + kFileLookMs);
  return Step::Waiting;
}

Step Sleep(const ScriptCommand& command) {
  // Here running out of time is the success; the other waits fail on it.
  return TimedOut(TheRunner(), TimeoutOf(command, 0)) ? Step::Done : Step::Waiting;
}

Step Run(const ScriptCommand& command) {
  struct Verb {
    const char* name;
    Step (*run)(const ScriptCommand&);
  };
  static const Verb verbs[] = {
      {"wait-window", WaitWindow},
      {"wait-box", WaitBox},
      {"wait-gone", WaitGone},
      {"click", Click},
      {"double-click", Click},
      {"click-caption", ClickCaption},
      {"double-click-caption", ClickCaption},
      {"select", Select},
      {"key", Key},
      {"type", Type},
      {"hold", Hold},
      {"release", Release},
      {"expect", ExpectStep},
      {"wait-until", WaitUntil},
      {"dump", Dump},
      {"shot", Shot},
      {"sleep", Sleep},
      {"wait-file", WaitFile},
  };
  for (const Verb& v : verbs) {
    if (command.verb == v.name)
      return v.run(command);
  }
  Fail(command, "unknown command");
}

// Runs one look at one command per call, so the program can react between commands. True means
// something was done, false that the script is waiting or over.
bool IdleStep(void*) {
  Runner& r = TheRunner();
  if (r.next >= r.commands.size()) {
    // The script is finished, so the hook goes and the program runs on by itself.
    SetUserIdleHook(nullptr, nullptr);
    return false;
  }
  const ScriptCommand& command = r.commands[r.next];
  // Done once per command: repeated looks must not restart the clock, or a time limit would not be
  // reached.
  if (!r.started) {
    r.started = true;
    r.startTime = ClockNow();
    r.phase = 0;
  }
  Step step = Run(command);
  if (step == Step::Done) {
    ++r.next;
    r.started = false;
  }
  return step != Step::Waiting;
}

}  // namespace

bool LoadScript(const std::string& path) {
  Runner& r = TheRunner();
  r.path = path;
  // Read as the profiles are: a regular file of bounded size, never a pipe or a device.
  RegularFileRead file = ReadRegularFile(path, kMostScriptBytes);
  if (!file.opened) {
    struct stat st;
    bool other = stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode);
    std::fprintf(stderr, "%s: cannot read the script%s\n", path.c_str(),
                 other ? ": not a regular file" : "");
    return false;
  }
  if (file.larger) {
    std::fprintf(stderr, "%s: the script is larger than %zu bytes\n", path.c_str(),
                 kMostScriptBytes);
    return false;
  }
  std::string error;
  if (!ParseScript(file.text, r.commands, error)) {
    std::fprintf(stderr, "%s:%s\n", path.c_str(), error.c_str());
    return false;
  }
  r.loaded = true;
  return true;
}

bool ScriptLoaded() {
  return TheRunner().loaded;
}

// A null backend comes back as it is, with nothing wrapped.
std::unique_ptr<display::Backend> WrapBackendForScript(std::unique_ptr<display::Backend> backend) {
  if (!backend)
    return backend;
  auto wrapped = std::make_unique<ScriptedBackend>(std::move(backend));
  // Taken before the return gives ownership away; the pointer is good as long as the caller keeps
  // the backend.
  TheRunner().backend = wrapped.get();
  return wrapped;
}

// Begins at the first command, but keeps the current window and held modifiers. With no commands
// the first idle call removes the hook again.
void StartScript() {
  Runner& r = TheRunner();
  r.next = 0;
  r.started = false;
  SetUserIdleHook(&IdleStep, nullptr);
}

}  // namespace win16::automation
