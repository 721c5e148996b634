// The window socket's address, the same-user check and blocking whole-record transfers.
#include "win16/user/remote/remote_windows_socket.h"

#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "win16/user/remote/remote_windows.h"

namespace win16::user {

// Folder "/run/user/1000" and name "app" give "/run/user/1000/app.sock".
std::string WindowServerPath(const std::string& name, const std::string& folder) {
  return folder + "/" + name + ".sock";
}

bool MakeSocketAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // The path must leave room for its terminating zero: with the 108 bytes of Linux, 107 characters
  // fit and 108 do not.
  if (path.empty() || path.size() >= sizeof address.sun_path)
    return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

// If the credentials cannot be read, the peer counts as a stranger.
bool PeerIsSameUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
    return false;
  return cred.uid == getuid();
}

void SetSocketTimeouts(int fd, int ms) {
  timeval tv{};
  tv.tv_sec = ms / 1000;
  // 1500 ms becomes 1 second and 500000 microseconds.
  tv.tv_usec = (ms % 1000) * 1000;
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool SendAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error; otherwise SIGPIPE could end the
    // process.
    ssize_t n = send(fd, p, size, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR)
      continue;
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReceiveAll(int fd, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = recv(fd, p, size, 0);
    if (n < 0 && errno == EINTR)
      continue;
    // 0 means the peer closed. Part of the record may already be in `data` when this returns
    // false.
    if (n <= 0)
      return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace win16::user
