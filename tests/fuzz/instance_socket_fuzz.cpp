// The single-instance socket: the first copy's real server on a real Unix socket, and up to ten
// peers that connect, send requests made by the later copy's own encoder or raw bytes, half-close
// and hang up in any order while the server is served from the thread's wait. What must hold:
// every peer gets whole answers, in the order of its requests, and no more than its well-formed
// requests before its first malformed record; a peer that sent a malformed record is closed; a
// peer still open has all its answers; the answers about the windows are right (only top-level
// windows are seen: a child is no window to a peer); no window changes beyond being restored,
// shown or brought to the top; an honest peer is answered at the end; and once every peer has
// hung up, no descriptor is left.
#include <dirent.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_desktop.h"
#include "tests/fuzz/support/fuzz_input.h"
#include "win16/kernel/wait.h"
#include "win16/user.h"
#include "win16/user/remote/remote_windows.h"
#include "win16/user/remote/remote_windows_protocol.h"

namespace {

using win16::user::RemoteOp;
using win16::user::RemoteRequest;

constexpr const char* kName = "fuzz-instance";
constexpr const char* kMainCaption = "Fuzz First Copy";
constexpr const char* kOtherCaption = "Fuzz Other Window";
constexpr const char* kChildCaption = "Fuzz Child Window";
constexpr const char* kClass = "FuzzInstanceWindow";
constexpr size_t kMostPeers = 10;
constexpr int kServeRounds = 4;

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Windows {
  std::string folder;
  std::string socketPath;
  HWND main;
  HWND other;
  HWND child;
};

Windows& W() {
  static Windows* w = [] {
    fuzz::Desktop();
    auto* made = new Windows;
    char pattern[] = "/tmp/fuzz-instance-XXXXXX";
    fuzz::Check(mkdtemp(pattern) != nullptr, "a folder for the socket can be made");
    made->folder = pattern;
    made->socketPath = win16::user::WindowServerPath(kName, made->folder);
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = kClass;
    RegisterClass(&wc);
    made->main = CreateWindow(kClass, kMainCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 300,
                              200, HWND(), HMENU(), HINSTANCE(), nullptr);
    made->other = CreateWindow(kClass, kOtherCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60, 300,
                               200, HWND(), HMENU(), HINSTANCE(), nullptr);
    made->child = CreateWindow(kClass, kChildCaption, WS_CHILD | WS_VISIBLE, 10, 10, 80, 40,
                               made->main, HMENU(), HINSTANCE(), nullptr);
    fuzz::Check(made->main && made->other && made->child, "the windows can be made");
    fuzz::Check(win16::user::StartWindowServer(kName, made->folder), "the server starts");
    std::atexit([] {
      win16::user::StopRemoteWindows();
      rmdir(W().folder.c_str());
    });
    return made;
  }();
  return *w;
}

int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

// What a window looks like from the outside, before and after the peers.
struct Look {
  bool exists, visible, iconic, zoomed, enabled;
  RECT rect;
  HWND parent;
};
Look LookAt(HWND hwnd) {
  Look l{};
  l.exists = IsWindow(hwnd);
  if (!l.exists)
    return l;
  l.visible = IsWindowVisible(hwnd);
  l.iconic = IsIconic(hwnd);
  l.zoomed = IsZoomed(hwnd);
  l.enabled = IsWindowEnabled(hwnd);
  GetWindowRect(hwnd, &l.rect);
  l.parent = GetParent(hwnd);
  return l;
}
bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A top-level window may only have been shown, restored or brought to the top.
void CheckOnlyBroughtBack(const Look& before, const Look& after) {
  fuzz::Check(after.exists, "a peer destroyed no window");
  fuzz::Check(after.visible || !before.visible, "a peer hid no window");
  fuzz::Check(!after.iconic || before.iconic, "a peer minimised no window");
  fuzz::Check(!after.zoomed || before.zoomed, "a peer maximised no window");
  fuzz::Check(after.enabled == before.enabled, "a peer enabled or disabled no window");
  if (!before.iconic && !before.zoomed && !after.iconic && !after.zoomed)
    fuzz::Check(SameRect(before.rect, after.rect), "a peer moved or sized no window");
}

// The record format as a plain model, for raw bytes: how long the record at the front is, 0
// while incomplete, -1 when it is malformed.
FUZZ_UNINSTRUMENTED long ModelRecord(const std::vector<BYTE>& bytes, size_t at) {
  size_t left = bytes.size() - at;
  if (left < 10)
    return 0;
  const BYTE* p = bytes.data() + at;
  if (p[0] != 'W' || p[1] < 1 || p[1] > 7 || (p[6] & ~3) || p[9] != 0)
    return -1;
  if ((!(p[6] & 1) && p[7]) || (!(p[6] & 2) && p[8]))
    return -1;
  size_t total = 10 + p[7] + p[8];
  return left < total ? 0 : static_cast<long>(total);
}

// What the server must answer a well-formed record: exact where the windows say it, or -1 where
// only "0 or 1" is known (the state a query sees depends on what other peers did first).
FUZZ_UNINSTRUMENTED int32_t ModelAnswer(const std::vector<BYTE>& bytes, size_t at, size_t size) {
  const Windows& w = W();
  const BYTE* p = bytes.data() + at;
  auto op = static_cast<RemoteOp>(p[1]);
  WORD hwnd = static_cast<WORD>(p[2] | (p[3] << 8));
  auto arg = static_cast<int16_t>(p[4] | (p[5] << 8));
  if (op == RemoteOp::FindWindow) {
    std::string className(reinterpret_cast<const char*>(p + 10), p[7]);
    std::string caption(reinterpret_cast<const char*>(p + 10 + p[7]), p[8]);
    bool hasClass = p[6] & 1, hasCaption = p[6] & 2;
    (void)size;
    if (std::strlen(className.c_str()) != className.size() ||
        std::strlen(caption.c_str()) != caption.size())
      return -2;  // texts with NUL bytes: whatever FindWindow makes of them, checked below
    // FindWindow compares both without regard to case; the class is that of all three windows.
    if (hasClass && strcasecmp(className.c_str(), kClass) != 0)
      return 0;
    auto captionIs = [&](const char* c) {
      return !hasCaption || strcasecmp(caption.c_str(), c) == 0;
    };
    if (captionIs(kMainCaption) && captionIs(kOtherCaption))
      return -2;  // no caption: the first top-level window of the class, either of the two
    if (captionIs(kMainCaption))
      return static_cast<int32_t>(w.main.value);
    if (captionIs(kOtherCaption))
      return static_cast<int32_t>(w.other.value);
    return 0;  // the child's caption, or no window's: nothing a peer may see
  }
  if (hwnd == w.child.value || hwnd == 0)
    return 0;  // a child is no window to a peer
  if (hwnd != w.main.value && hwnd != w.other.value)
    return -1;  // some other handle: the desktop's own windows may be among them
  switch (op) {
    case RemoteOp::IsWindow:
      return 1;
    case RemoteOp::ShowWindow:
      return (arg == SW_RESTORE || arg == SW_SHOW || arg == SW_SHOWNORMAL) ? -1 : 0;
    default:
      return -1;
  }
}

struct Peer {
  int fd = -1;
  std::vector<BYTE> sent;
  std::vector<BYTE> received;
  bool halfClosed = false;
  bool closedByServer = false;
};

void Serve() {
  for (int i = 0; i < kServeRounds; ++i) win16::WaitOnceReal(0);
}

void Receive(Peer& p) {
  BYTE buffer[256];
  for (;;) {
    ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      p.received.insert(p.received.end(), buffer, buffer + n);
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      p.closedByServer = true;
    return;
  }
}

int Connect() {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, W().socketPath.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void Send(Peer& p, const std::vector<BYTE>& bytes) {
  if (p.fd < 0 || p.halfClosed || bytes.empty())
    return;
  ssize_t n = send(p.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  if (n > 0)
    p.sent.insert(p.sent.end(), bytes.begin(), bytes.begin() + n);
}

// A request through the later copy's own encoder, about one of the windows or any handle.
FUZZ_UNINSTRUMENTED std::vector<BYTE> ClientRequest(fuzz::FuzzInput& in) {
  const Windows& w = W();
  RemoteRequest r;
  r.op = static_cast<RemoteOp>(1 + in.Below(6));
  WORD handles[] = {w.main.value, w.other.value, w.child.value, 0, in.Word()};
  r.hwnd = handles[in.Below(4)];
  r.arg = static_cast<int16_t>(in.Below(10));
  if (r.op == RemoteOp::FindWindow) {
    const char* captions[] = {kMainCaption, kOtherCaption, kChildCaption, "Nobody"};
    r.hasCaption = in.Flag();
    r.hasClass = in.Flag();
    if (r.hasCaption)
      r.caption = captions[in.Below(3)];
    if (r.hasClass)
      r.className = in.Flag() ? kClass : "NoSuchClass";
  }
  return win16::user::EncodeRemoteRequest(r);
}

// Every answer the peer got against what it sent, whole and in order.
void CheckAnswers(const Peer& p) {
  const Windows& w = W();
  size_t at = 0, answer = 0;
  bool malformed = false;
  std::vector<int32_t> expected;
  for (;;) {
    long n = ModelRecord(p.sent, at);
    if (n < 0)
      malformed = true;
    if (n <= 0)
      break;
    expected.push_back(ModelAnswer(p.sent, at, static_cast<size_t>(n)));
    at += static_cast<size_t>(n);
  }
  if (p.closedByServer)
    fuzz::Check(p.received.size() % 4 == 0, "answers come whole");
  size_t got = p.received.size() / 4;
  fuzz::Check(got <= expected.size(), "no more answers than well-formed requests");
  if (!p.closedByServer)
    fuzz::Check(got == expected.size() && p.received.size() % 4 == 0,
                "a peer still connected has every answer");
  if (malformed || p.halfClosed)
    fuzz::Check(p.closedByServer, "a peer that sent a malformed record, or half-closed, is closed");
  for (answer = 0; answer < got; ++answer) {
    int32_t value = win16::user::DecodeRemoteAnswer(&p.received[answer * 4]);
    int32_t want = expected[answer];
    if (want >= 0)
      fuzz::Check(value == want, "the answer is the window's");
    else if (want == -1)
      fuzz::Check(value == 0 || value == 1, "a query answers TRUE or FALSE");
    else
      fuzz::Check(value == 0 || value == static_cast<int32_t>(w.main.value) ||
                      value == static_cast<int32_t>(w.other.value),
                  "FindWindow names a top-level window or none");
  }
}

void Reset(fuzz::FuzzInput& in) {
  const Windows& w = W();
  for (HWND hwnd : {w.main, w.other}) {
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetWindowPos(hwnd, HWND(), hwnd == w.main ? 20 : 60, hwnd == w.main ? 20 : 60, 300, 200,
                 SWP_NOZORDER);
    EnableWindow(hwnd, TRUE);
    static const int states[] = {SW_SHOWNORMAL, SW_MINIMIZE, SW_HIDE, SW_MAXIMIZE};
    ShowWindow(hwnd, states[in.Below(3)]);
    if (in.Flag())
      EnableWindow(hwnd, FALSE);
  }
  ShowWindow(w.child, in.Flag() ? SW_SHOW : SW_HIDE);
  win16::testing::PumpMessages();
}

// The peer an action is for (the low four bits): one already connected, or else a new one while
// there is room, or the last. None while no peer could connect.
Peer* PeerFor(std::vector<Peer>& peers, BYTE action) {
  size_t which = action & 0x0F;
  if (which >= peers.size()) {
    if (peers.size() < kMostPeers) {
      Peer p;
      p.fd = Connect();
      if (p.fd >= 0)
        peers.push_back(p);
    }
    which = peers.size() - 1;
    if (peers.empty())
      return nullptr;
  }
  return &peers[which];
}

// What the peer does (the high four bits), with its arguments from the input.
void Act(Peer& p, BYTE action, fuzz::FuzzInput& in) {
  switch (action >> 4) {
    case 0:
    case 1:
    case 2:
    case 3:
      Send(p, ClientRequest(in));
      break;
    case 4: {  // a request sent in two parts, served in between
      std::vector<BYTE> r = ClientRequest(in);
      size_t cut = in.Below(static_cast<unsigned>(r.size()));
      Send(p, std::vector<BYTE>(r.begin(), r.begin() + cut));
      Serve();
      Send(p, std::vector<BYTE>(r.begin() + cut, r.end()));
      break;
    }
    case 5:
    case 6:
      Send(p, in.Bytes(1 + in.Below(600)));
      break;
    case 7:
      if (!p.halfClosed && p.fd >= 0)
        p.halfClosed = shutdown(p.fd, SHUT_WR) == 0;
      break;
    case 8:
      if (p.fd >= 0 && !p.closedByServer) {  // it hangs up: nothing more to check of it
        close(p.fd);
        p.fd = -1;
      }
      break;
    default:
      Serve();
      break;
  }
}

// The peers' actions, each served and every open peer's answers read after it; then the
// answers of the peers still open checked.
void RunPeers(std::vector<Peer>& peers, fuzz::FuzzInput& in) {
  for (int steps = 0; !in.Empty() && steps < 64; ++steps) {
    BYTE action = in.Byte();
    Peer* p = PeerFor(peers, action);
    if (p == nullptr)
      continue;
    Act(*p, action, in);
    Serve();
    for (Peer& q : peers)
      if (q.fd >= 0)
        Receive(q);
  }
  Serve();
  for (Peer& p : peers)
    if (p.fd >= 0) {
      Receive(p);
      CheckAnswers(p);
    }
}

// An honest peer is answered at the end, whatever came before; it joins the peers to hang up.
void CheckHonestPeerAnswered(std::vector<Peer>& peers) {
  const Windows& w = W();
  Peer honest;
  honest.fd = Connect();
  fuzz::Check(honest.fd >= 0, "an honest peer can connect");
  RemoteRequest find;
  find.op = RemoteOp::IsWindow;
  find.hwnd = w.main.value;
  Send(honest, win16::user::EncodeRemoteRequest(find));
  for (int i = 0; i < 8 && honest.received.size() < 4; ++i) {
    Serve();
    Receive(honest);
  }
  fuzz::Check(
      honest.received.size() == 4 && win16::user::DecodeRemoteAnswer(honest.received.data()) == 1,
      "an honest peer is answered at the end");
  peers.push_back(honest);
}

// The windows as the peers found them (main, other, child), but for being brought back.
void CheckWindowsKept(const Look (&before)[3], DWORD childStyle) {
  const Windows& w = W();
  Look after[] = {LookAt(w.main), LookAt(w.other), LookAt(w.child)};
  CheckOnlyBroughtBack(before[0], after[0]);
  CheckOnlyBroughtBack(before[1], after[1]);
  fuzz::Check(after[2].exists && after[2].parent == w.main, "the child stays the main window's");
  // The child's own style and size (where it is on the screen follows its parent).
  auto own = [](HWND hwnd) { return static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)); };
  auto width = [](const RECT& r) { return r.right - r.left; };
  auto height = [](const RECT& r) { return r.bottom - r.top; };
  fuzz::Check(own(w.child) == childStyle && width(after[2].rect) == width(before[2].rect) &&
                  height(after[2].rect) == height(before[2].rect),
              "no peer changed the child window");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  W();
  return 0;
}

// Input: the windows' states, then actions of a byte each (the low four bits a peer, the high
// four what it does) with their arguments.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Windows& w = W();
  fuzz::FuzzInput in(data, size);
  Serve();
  int descriptors = OpenDescriptors();
  Reset(in);
  Look before[] = {LookAt(w.main), LookAt(w.other), LookAt(w.child)};
  DWORD childStyle = static_cast<DWORD>(GetWindowLong(w.child, GWL_STYLE));

  std::vector<Peer> peers;
  RunPeers(peers, in);
  CheckHonestPeerAnswered(peers);
  CheckWindowsKept(before, childStyle);

  for (Peer& p : peers)
    if (p.fd >= 0)
      close(p.fd);
  Serve();
  fuzz::Check(OpenDescriptors() == descriptors, "no descriptor is left once every peer hung up");
  return 0;
}
