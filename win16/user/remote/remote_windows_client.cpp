// A later copy's side of the window socket: asks the first copy about its windows and gives
// them handles of the remote range.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "win16/user/remote/remote_windows.h"
#include "win16/user/remote/remote_windows_protocol.h"
#include "win16/user/remote/remote_windows_socket.h"
#include "win16/user/windows/window.h"

namespace win16::user {

namespace {

// The first copy answers from its message pump, which runs at least every few tens of
// milliseconds even during an update; a copy that stays silent this long is taken as gone.
constexpr int kAnswerTimeoutMs = 3000;
// Fresh connections a request may take when the first copy closes them unanswered.
constexpr int kFreshConnections = 4;
constexpr size_t kRemoteSlots = kLastRemoteHandle - kFirstRemoteHandle + 1;

struct Client {
  std::string path;
  int fd = -1;
  std::vector<WORD> remoteHandles;  // slot i is handle kFirstRemoteHandle + i
  size_t nextSlot = 0;
};

Client& TheClient() {
  static Client client;
  return client;
}

void Disconnect(Client& c) {
  if (c.fd >= 0)
    close(c.fd);
  c.fd = -1;
}

bool Connect(Client& c) {
  if (c.fd >= 0)
    return true;
  sockaddr_un address;
  if (!MakeSocketAddress(c.path, address))
    return false;
  c.fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (c.fd < 0)
    return false;
  SetSocketTimeouts(c.fd, kAnswerTimeoutMs);
  if (connect(c.fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !PeerIsSameUser(c.fd)) {
    Disconnect(c);
    return false;
  }
  return true;
}

std::optional<int32_t> Ask(const RemoteRequest& request) {
  Client& c = TheClient();
  std::vector<BYTE> bytes = EncodeRemoteRequest(request);
  if (c.path.empty() || bytes.empty())
    return std::nullopt;
  // A connection that ends before its answer is tried again on a fresh one: it may be left over
  // from a first copy that has since let it go (idle too long) or restarted, and a first copy
  // that many other peers keep busy may let a new connection go before its request arrived. A
  // first copy that stays silent is not asked again: it is stuck, and this copy has waited long
  // enough.
  for (int fresh = 0; fresh < kFreshConnections;) {
    if (c.fd < 0) {
      if (!Connect(c))
        return std::nullopt;
      ++fresh;
    }
    BYTE answer[kRemoteAnswerSize];
    errno = 0;
    if (SendAll(c.fd, bytes.data(), bytes.size()) && ReceiveAll(c.fd, answer, sizeof answer))
      return DecodeRemoteAnswer(answer);
    bool silent = errno == EAGAIN || errno == EWOULDBLOCK;
    Disconnect(c);
    if (silent)
      break;
  }
  return std::nullopt;
}

HWND LocalHandleFor(WORD remote) {
  Client& c = TheClient();
  for (size_t i = 0; i < c.remoteHandles.size(); ++i)
    if (c.remoteHandles[i] == remote)
      return HWND(static_cast<WORD>(kFirstRemoteHandle + i));
  size_t slot = c.nextSlot;
  c.nextSlot = (c.nextSlot + 1) % kRemoteSlots;
  if (slot < c.remoteHandles.size())
    c.remoteHandles[slot] = remote;
  else
    c.remoteHandles.push_back(remote);
  return HWND(static_cast<WORD>(kFirstRemoteHandle + slot));
}

WORD RemoteHandleOf(HWND hwnd) {
  Client& c = TheClient();
  if (!IsRemoteHandle(hwnd))
    return 0;
  size_t slot = hwnd.value - kFirstRemoteHandle;
  return slot < c.remoteHandles.size() ? c.remoteHandles[slot] : 0;
}

BOOL AskAbout(HWND hwnd, RemoteOp op, int16_t arg = 0) {
  WORD remote = RemoteHandleOf(hwnd);
  if (!remote)
    return FALSE;
  RemoteRequest r;
  r.op = op;
  r.hwnd = remote;
  r.arg = arg;
  std::optional<int32_t> answer = Ask(r);
  return answer && *answer ? TRUE : FALSE;
}

}  // namespace

void UseWindowServer(const std::string& name, const std::string& folder) {
  Client& c = TheClient();
  Disconnect(c);
  c = Client{};
  if (!folder.empty()) {
    c.path = WindowServerPath(name, folder);
    InstallRemoteWindowOps();
  }
}

HWND RemoteFindWindow(LPCSTR className, LPCSTR caption) {
  // Class atoms are this copy's own; the other copy knows classes by name only.
  if ((className && IS_INTRESOURCE(className)) || (caption && IS_INTRESOURCE(caption)))
    return {};
  RemoteRequest r;
  r.op = RemoteOp::FindWindow;
  r.hasClass = className != nullptr;
  r.hasCaption = caption != nullptr;
  if (className)
    r.className = className;
  if (caption)
    r.caption = caption;
  std::optional<int32_t> answer = Ask(r);
  if (!answer || *answer <= 0 || *answer > 0xFFFF)
    return {};
  return LocalHandleFor(static_cast<WORD>(*answer));
}

BOOL RemoteIsWindow(HWND hwnd) {
  return AskAbout(hwnd, RemoteOp::IsWindow);
}
BOOL RemoteIsWindowEnabled(HWND hwnd) {
  return AskAbout(hwnd, RemoteOp::IsWindowEnabled);
}
BOOL RemoteIsWindowVisible(HWND hwnd) {
  return AskAbout(hwnd, RemoteOp::IsWindowVisible);
}
BOOL RemoteIsIconic(HWND hwnd) {
  return AskAbout(hwnd, RemoteOp::IsIconic);
}
BOOL RemoteShowWindow(HWND hwnd, int command) {
  return AskAbout(hwnd, RemoteOp::ShowWindow, static_cast<int16_t>(command));
}
BOOL RemoteBringWindowToTop(HWND hwnd) {
  return AskAbout(hwnd, RemoteOp::BringWindowToTop);
}

}  // namespace win16::user
