// The first copy's side of the window socket: accepts same-user peers and answers their
// requests about its top-level windows whenever the thread's wait finds them readable, never
// blocking it.
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "win16/kernel/clock.h"
#include "win16/kernel/startup.h"
#include "win16/kernel/wait.h"
#include "win16/user.h"
#include "win16/user/painting/host_window.h"
#include "win16/user/remote/remote_windows.h"
#include "win16/user/remote/remote_windows_protocol.h"
#include "win16/user/remote/remote_windows_socket.h"
#include "win16/user/windows/window.h"

namespace win16::user {

namespace {

constexpr size_t kMostPeers = 8;
// A request is at most a header and two texts; a peer whose unanswered bytes pass this is no
// honest copy.
constexpr size_t kMostPending = kRemoteHeaderSize + 2 * kMostRemoteText;
// What one wake-up reads from one peer: a few requests' worth, so that a peer that writes without
// end is answered or cut off in turn with the others and never holds the thread.
constexpr size_t kMostReadPerWake = 2048;
// Connections taken from the backlog in one wake-up.
constexpr int kMostAcceptsPerWake = 16;
constexpr int kBacklog = 16;
// A peer that has not sent a whole request this long after it connected (or after its last
// answer) is dropped: an honest copy sends its request at once.
constexpr int kIdleLimitMs = 1000;
constexpr int kProbeTimeoutMs = 500;

struct Peer {
  int fd = -1;
  std::vector<BYTE> pending;
  uint64_t idleSince = 0;  // host milliseconds of the connect or of the last answer
  bool dropped = false;
};

// `listenFd` is -1 while no server runs, which both starting and serving test. `path` is kept so
// that StopRemoteWindows can unlink the socket file.
struct Server {
  int listenFd = -1;
  std::string path;
  std::vector<Peer> peers;
  bool serving = false;  // a request being answered may pump messages itself
};

Server& TheServer() {
  static Server server;
  return server;
}

// Peers live on the host's time, whatever clock the program's tick count runs on.
uint64_t HostMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<uint64_t>(t.tv_sec) * 1000 + static_cast<uint64_t>(t.tv_nsec) / 1000000;
}

bool SomeoneAnswers(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
  // Without a send timeout, connect could block for as long as the listener's backlog stays full.
  SetSocketTimeouts(probe, kProbeTimeoutMs);
  bool answers = connect(probe, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(probe);
  return answers;
}

bool Bind(int fd, const sockaddr_un& address) {
  return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

// Only top-level windows are shown to the other copy, as FindWindow sees them.
bool IsServedWindow(HWND hwnd) {
  // The order matters: a remote handle is turned away before IsWindow is asked about it, and the
  // style is read only from an existing window.
  return hwnd && !IsRemoteHandle(hwnd) && IsWindow(hwnd) &&
         !(static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE)) & WS_CHILD);
}

// The other copy may bring a window back into view, nothing else.
bool IsAllowedShowCommand(int command) {
  return command == SW_RESTORE || command == SW_SHOW || command == SW_SHOWNORMAL;
}

int32_t Answer(const RemoteRequest& r) {
  HWND hwnd(r.hwnd);
  if (r.op == RemoteOp::FindWindow) {
    HWND found = FindWindow(r.hasClass ? r.className.c_str() : nullptr,
                            r.hasCaption ? r.caption.c_str() : nullptr);
    return IsServedWindow(found) ? found.value : 0;
  }
  if (!IsServedWindow(hwnd))
    return 0;
  switch (r.op) {
    case RemoteOp::IsWindow:
      return TRUE;
    case RemoteOp::IsWindowEnabled:
      return IsWindowEnabled(hwnd);
    case RemoteOp::IsWindowVisible:
      return IsWindowVisible(hwnd);
    case RemoteOp::IsIconic:
      return IsIconic(hwnd);
    // A copy that hands over brings this one's window back to the user: the host window too is
    // raised and takes the keyboard focus.
    case RemoteOp::ShowWindow:
      if (!IsAllowedShowCommand(r.arg))
        return FALSE;
      RaiseHostWindow();
      return ShowWindow(hwnd, r.arg);
    case RemoteOp::BringWindowToTop: {
      BOOL brought = BringWindowToTop(hwnd);
      if (brought)
        RaiseHostWindow();
      return brought;
    }
    default:
      return 0;
  }
}

void* FdContext(int fd) {
  return reinterpret_cast<void*>(static_cast<intptr_t>(fd));
}

void ClosePeer(Peer& p) {
  RemoveWaitSource(p.fd);
  close(p.fd);
  p.fd = -1;
}

void ReapDropped(Server& s) {
  std::erase_if(s.peers, [](Peer& p) {
    if (p.dropped)
      ClosePeer(p);
    return p.dropped;
  });
}

// Answers the whole requests at the front of what the peer sent; the first malformed one, or an
// answer it does not take, ends the peer.
void AnswerPending(Peer& p) {
  size_t used = 0;
  while (!p.dropped) {
    RemoteRequest request;
    long n = DecodeRemoteRequest(p.pending.data() + used, p.pending.size() - used, request);
    if (n == 0)
      break;
    if (n < 0) {
      p.dropped = true;
      break;
    }
    used += static_cast<size_t>(n);
    BYTE answer[kRemoteAnswerSize];
    EncodeRemoteAnswer(Answer(request), answer);
    if (!SendAll(p.fd, answer, sizeof answer))
      p.dropped = true;
    p.idleSince = HostMs();
  }
  p.pending.erase(p.pending.begin(), p.pending.begin() + static_cast<long>(used));
  if (p.pending.size() > kMostPending)
    p.dropped = true;
}

// What the peer has sent, up to a bounded amount, each part answered as it comes; reading stops
// the moment the peer is to be dropped. A peer that half-closed has what it sent before answered
// and is then let go.
void ServePeer(Peer& p) {
  BYTE buffer[512];
  size_t taken = 0;
  while (!p.dropped && taken < kMostReadPerWake) {
    ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      taken += static_cast<size_t>(n);
      p.pending.insert(p.pending.end(), buffer, buffer + n);
      AnswerPending(p);
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      p.dropped = true;
    return;
  }
}

// All slots taken: peers with something to say are served first (an honest request is answered,
// garbage and hang-ups end their peers), and if that frees no slot the one idle the longest goes,
// so that a copy that connects now is always answered.
void MakeRoom(Server& s) {
  std::vector<pollfd> looks;
  for (const Peer& p : s.peers) looks.push_back(pollfd{p.fd, POLLIN | POLLRDHUP, 0});
  if (poll(looks.data(), looks.size(), 0) > 0) {
    for (size_t i = 0; i < looks.size(); ++i)
      if (looks[i].revents)
        ServePeer(s.peers[i]);
  }
  ReapDropped(s);
  if (s.peers.size() < kMostPeers)
    return;
  auto oldest = std::min_element(s.peers.begin(), s.peers.end(), [](const Peer& a, const Peer& b) {
    return a.idleSince < b.idleSince;
  });
  oldest->dropped = true;
  ReapDropped(s);
}

void PeerReadable(void* context);

void AcceptPeers(Server& s) {
  for (int i = 0; i < kMostAcceptsPerWake; ++i) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;
    if (!PeerIsSameUser(fd)) {
      close(fd);
      continue;
    }
    if (s.peers.size() >= kMostPeers)
      MakeRoom(s);
    if (!AddWaitSource(fd, &PeerReadable, FdContext(fd))) {
      close(fd);
      continue;
    }
    s.peers.push_back(Peer{fd, {}, HostMs()});
  }
}

// The listening socket and every peer are sources of the thread's wait. A request being answered
// may pump messages, which may look at the sources again: that look leaves them for later.
void ListenReadable(void*) {
  Server& s = TheServer();
  if (s.listenFd < 0 || s.serving)
    return;
  s.serving = true;
  AcceptPeers(s);
  s.serving = false;
}

void PeerReadable(void* context) {
  Server& s = TheServer();
  if (s.serving)
    return;
  int fd = static_cast<int>(reinterpret_cast<intptr_t>(context));
  auto it =
      std::find_if(s.peers.begin(), s.peers.end(), [fd](const Peer& p) { return p.fd == fd; });
  if (it == s.peers.end())
    return;
  s.serving = true;
  ServePeer(*it);
  ReapDropped(s);
  s.serving = false;
}

// The idle limit is a deadline of the thread's wait: the wait sleeps no longer than to the moment
// the longest-idle peer passes it.
bool NextIdleDrop(void* context, DWORD* at) {
  auto& s = *static_cast<Server*>(context);
  uint64_t earliest = UINT64_MAX;
  for (const Peer& p : s.peers)
    if (!p.dropped)
      earliest = std::min(earliest, p.idleSince + kIdleLimitMs);
  if (earliest == UINT64_MAX)
    return false;
  uint64_t now = HostMs();
  *at = ClockNow() + static_cast<DWORD>(earliest > now ? earliest - now : 0);
  return true;
}

void DropIdlePeers(void* context) {
  auto& s = *static_cast<Server*>(context);
  uint64_t now = HostMs();
  for (Peer& p : s.peers)
    if (now - p.idleSince >= static_cast<uint64_t>(kIdleLimitMs))
      p.dropped = true;
  if (!s.serving)
    ReapDropped(s);
}

// The table has static storage because SetRemoteWindowOps is handed its address, not a copy.
const RemoteWindowOps kRemoteOps = [] {
  RemoteWindowOps ops;
  ops.findWindow = RemoteFindWindow;
  ops.isWindow = RemoteIsWindow;
  ops.isWindowEnabled = RemoteIsWindowEnabled;
  ops.isWindowVisible = RemoteIsWindowVisible;
  ops.isIconic = RemoteIsIconic;
  ops.showWindow = RemoteShowWindow;
  ops.bringWindowToTop = RemoteBringWindowToTop;
  return ops;
}();

}  // namespace

void InstallRemoteWindowOps() {
  SetRemoteWindowOps(&kRemoteOps);
}

bool StartWindowServer(const std::string& name, const std::string& folder) {
  Server& s = TheServer();
  if (s.listenFd >= 0)
    return true;
  sockaddr_un address;
  std::string path = WindowServerPath(name, folder);
  if (folder.empty() || !MakeSocketAddress(path, address))
    return false;
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0)
    return false;
  bool bound = Bind(fd, address);
  if (!bound && errno == EADDRINUSE) {
    // We hold the instance lock, so a socket nobody answers on is a crashed copy's leftover.
    if (SomeoneAnswers(address)) {
      std::fprintf(stderr, "win16: %s answers already; not serving windows\n", path.c_str());
    } else if (unlink(path.c_str()) == 0 || errno == ENOENT) {
      bound = Bind(fd, address);
    }
  }
  if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, kBacklog) != 0) {
    if (bound)
      unlink(path.c_str());
    close(fd);
    return false;
  }
  s.listenFd = fd;
  s.path = path;
  AddWaitSource(fd, &ListenReadable, nullptr);
  AddWaitDeadline(WaitDeadline{&NextIdleDrop, &DropIdlePeers, &s});
  InstallRemoteWindowOps();
  return true;
}

void StopRemoteWindows() {
  SetRemoteWindowOps(nullptr);
  UseWindowServer({}, {});
  Server& s = TheServer();
  RemoveWaitDeadline(&s);
  for (Peer& p : s.peers) ClosePeer(p);
  s.peers.clear();
  if (s.listenFd >= 0) {
    RemoveWaitSource(s.listenFd);
    close(s.listenFd);
    unlink(s.path.c_str());
  }
  s.listenFd = -1;
  s.path.clear();
}

// A program with a previous instance becomes the asking side, the first one serves. Without a
// runtime folder there is no channel, and a server that fails to start is not reported to the
// caller.
void StartSingleInstanceChannel(const std::string& name, HINSTANCE previous) {
  std::string folder = UserRuntimeFolder();
  if (folder.empty())
    return;
  if (previous)
    UseWindowServer(name, folder);
  else
    StartWindowServer(name, folder);
}

}  // namespace win16::user
