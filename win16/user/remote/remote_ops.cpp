// The link to another running copy as the window calls reach it: the operations that a
// remote handle goes to.
#include "win16/user/windows/window.h"

namespace win16::user {

namespace {
const RemoteWindowOps*& RemoteOps() {
  static const RemoteWindowOps* ops = nullptr;
  return ops;
}
}  // namespace

void SetRemoteWindowOps(const RemoteWindowOps* ops) {
  RemoteOps() = ops;
}
const RemoteWindowOps* GetRemoteWindowOps() {
  return RemoteOps();
}

}  // namespace win16::user
