// The first copy's side of the window socket: accepts same-user peers and answers their
// requests about its top-level windows whenever the thread's wait finds them readable, never
// blocking it.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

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
constexpr size_t kMostPending = 4096;  // far more than any honest request
constexpr int kProbeTimeoutMs = 500;

struct Peer {
  int fd = -1;
  std::vector<BYTE> pending;
  bool dropped = false;
};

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

bool SomeoneAnswers(const sockaddr_un& address) {
  int probe = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0)
    return false;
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

// The listening socket and every peer are sources of the thread's wait: whichever turns
// readable has the waiting requests answered.
void SocketReadable(void*) {
  ServeRemoteWindowRequests();
}

void AcceptPeers(Server& s) {
  for (;;) {
    int fd = accept4(s.listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
      return;
    if (!PeerIsSameUser(fd) || s.peers.size() >= kMostPeers) {
      close(fd);
      continue;
    }
    s.peers.push_back(Peer{fd, {}, false});
    AddWaitSource(fd, &SocketReadable, nullptr);
  }
}

void ReadPeer(Peer& p) {
  BYTE buffer[512];
  for (;;) {
    ssize_t n = recv(p.fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      p.pending.insert(p.pending.end(), buffer, buffer + n);
      if (p.pending.size() > kMostPending)
        p.dropped = true;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
      p.dropped = true;
    return;
  }
}

void AnswerPeer(Peer& p) {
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
  }
  p.pending.erase(p.pending.begin(), p.pending.begin() + static_cast<long>(used));
}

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
  if (!bound || chmod(path.c_str(), 0600) != 0 || listen(fd, 4) != 0) {
    if (bound)
      unlink(path.c_str());
    close(fd);
    return false;
  }
  s.listenFd = fd;
  s.path = path;
  AddWaitSource(fd, &SocketReadable, nullptr);
  InstallRemoteWindowOps();
  return true;
}

void ServeRemoteWindowRequests() {
  Server& s = TheServer();
  if (s.listenFd < 0 || s.serving)
    return;
  s.serving = true;
  AcceptPeers(s);
  for (size_t i = 0; i < s.peers.size(); ++i) {
    ReadPeer(s.peers[i]);
    AnswerPeer(s.peers[i]);
  }
  for (auto it = s.peers.begin(); it != s.peers.end();) {
    if (it->dropped) {
      RemoveWaitSource(it->fd);
      close(it->fd);
      it = s.peers.erase(it);
    } else {
      ++it;
    }
  }
  s.serving = false;
}

void StopRemoteWindows() {
  SetRemoteWindowOps(nullptr);
  UseWindowServer({}, {});
  Server& s = TheServer();
  for (Peer& p : s.peers) {
    RemoveWaitSource(p.fd);
    close(p.fd);
  }
  s.peers.clear();
  if (s.listenFd >= 0) {
    RemoveWaitSource(s.listenFd);
    close(s.listenFd);
    unlink(s.path.c_str());
  }
  s.listenFd = -1;
  s.path.clear();
}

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
