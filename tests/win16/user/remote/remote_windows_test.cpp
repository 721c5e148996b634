// Two copies of a program: this test process is the first copy, serving its windows over the
// per-user socket; a helper program (or a child of another user) is the later copy.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "win16/testing/test_desktop.h"
#include "win16/user.h"
#include "win16/user/input/idle.h"
#include "win16/user/remote/remote_windows.h"
#include "win16/user/remote/remote_windows_protocol.h"
#include "win16/user/remote/remote_windows_socket.h"
#include "win16/user/windows/window.h"

extern char** environ;

namespace {

constexpr const char* kName = "win16-remote-test";
constexpr const char* kCaption = "Ketra Remote Test";

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// The later copy: the helper program, one call per line.
class LaterCopy {
 public:
  explicit LaterCopy(const std::string& folder) {
    int toPeer[2], fromPeer[2];
    EXPECT_EQ(pipe2(toPeer, O_CLOEXEC), 0);
    EXPECT_EQ(pipe2(fromPeer, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toPeer[0], 0);
    posix_spawn_file_actions_adddup2(&actions, fromPeer[1], 1);
    std::string program = REMOTE_PEER_PROGRAM;
    char* args[] = {program.data(), const_cast<char*>(folder.c_str()), const_cast<char*>(kName),
                    nullptr};
    EXPECT_EQ(posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(toPeer[0]);
    close(fromPeer[1]);
    in_ = toPeer[1];
    out_ = fromPeer[0];
  }
  ~LaterCopy() {
    Send("quit");
    close(in_);
    close(out_);
    int status = 0;
    waitpid(pid_, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }

  void Send(const std::string& line) {
    std::string text = line + "\n";
    EXPECT_EQ(write(in_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  }
  // The next answer if one has arrived, without waiting.
  std::optional<long> Poll() {
    pollfd p{out_, POLLIN, 0};
    while (poll(&p, 1, 0) == 1) {
      char c;
      if (read(out_, &c, 1) != 1)
        break;
      if (c != '\n') {
        partial_ += c;
        continue;
      }
      long value = std::strtol(partial_.c_str(), nullptr, 10);
      partial_.clear();
      return value;
    }
    return std::nullopt;
  }
  // Sends a call and pumps this copy's messages until its answer is back (the answer needs
  // them: the first copy serves from its message pump).
  long Ask(const std::string& line) {
    Send(line);
    // Bounded only against a server that never answers.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < giveUp) {
      win16::testing::PumpMessages();
      if (std::optional<long> answer = Poll())
        return *answer;
      usleep(1000);
    }
    ADD_FAILURE() << "no answer to " << line;
    return -1;
  }

 private:
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  std::string partial_;
};

// A peer that speaks to the first copy's socket directly, as another program could.
// `timeoutMs` bounds its connect and each send (none: they may block). A test that serves the
// first copy on the thread that connects bounds them, so that a server that takes no more peers
// fails the test instead of hanging it.
int ConnectRaw(const std::string& path, int timeoutMs = 0) {
  int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (timeoutMs > 0)
    win16::user::SetSocketTimeouts(fd, timeoutMs);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::vector<BYTE> FindRequest(const std::string& caption) {
  win16::user::RemoteRequest request;
  request.op = win16::user::RemoteOp::FindWindow;
  request.hasCaption = true;
  request.caption = caption;
  return win16::user::EncodeRemoteRequest(request);
}

// Pumps this copy's messages (the first copy serves from its pump) until `done` holds; false when
// it still does not after a long while, which only a server that never gets there takes.
bool PumpUntil(const std::function<bool()>& done) {
  auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > give_up)
      return false;
    win16::testing::PumpMessages();
    usleep(1000);
  }
  return true;
}

// What a raw peer has received so far, and whether the first copy closed it.
struct Received {
  std::vector<BYTE> bytes;
  bool closed = false;
};
void ReadAvailable(int fd, Received& r) {
  BYTE buffer[256];
  for (;;) {
    ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n > 0) {
      r.bytes.insert(r.bytes.end(), buffer, buffer + n);
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR))
      r.closed = true;
    return;
  }
}

class RemoteWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/win16-remote-XXXXXX";  // mkdtemp makes it 0700
    folder_ = mkdtemp(pattern);
    WNDCLASS wc{};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = "RemoteTestWindow";
    RegisterClass(&wc);
    main_ = CreateWindow("RemoteTestWindow", kCaption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20,
                         300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
    win16::testing::PumpMessages();
  }
  void TearDown() override {
    win16::SetUserIdleHook(nullptr, nullptr);
    win16::user::StopRemoteWindows();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  std::string SocketPath() const { return win16::user::WindowServerPath(kName, folder_); }

  win16::testing::TestDesktop desktop_;
  std::string folder_;
  HWND main_;
};

TEST_F(RemoteWindowsTest, SecondCopyFindsQueriesAndRestoresTheFirstCopysWindow) {
  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  struct stat st;
  ASSERT_EQ(stat(SocketPath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  LaterCopy later(folder_);
  long h = later.Ask(std::string("find ") + kCaption);
  ASSERT_TRUE(win16::user::IsRemoteHandle(HWND(static_cast<WORD>(h)))) << h;
  std::string id = std::to_string(h);
  EXPECT_EQ(later.Ask("find No Such Window"), 0);
  EXPECT_EQ(later.Ask("iswindow " + id), 1);
  EXPECT_EQ(later.Ask("enabled " + id), 1);
  EXPECT_EQ(later.Ask("visible " + id), 1);
  EXPECT_EQ(later.Ask("iconic " + id), 0);

  // A modal box over the window disables it; the box's own loop answers the later copy.
  desktop_.AnswerBoxesWith(-1);
  struct DuringBox {
    LaterCopy* later;
    std::string id;
    bool asked = false;
    std::optional<long> enabled;
  } during{&later, id, false, std::nullopt};
  win16::SetUserIdleHook(
      [](void* context) {
        auto* d = static_cast<DuringBox*>(context);
        if (!d->asked) {
          d->later->Send("enabled " + d->id);
          d->asked = true;
          return false;
        }
        if (!d->enabled) {
          d->enabled = d->later->Poll();
          if (!d->enabled) {
            usleep(1000);
            return false;
          }
          win16::testing::PressKey(VK_RETURN);
          return true;
        }
        return false;
      },
      &during);
  EXPECT_EQ(MessageBox(main_, "Updating.", "Busy", MB_OK), IDOK);
  win16::SetUserIdleHook(nullptr, nullptr);
  ASSERT_TRUE(during.enabled.has_value());
  EXPECT_EQ(*during.enabled, 0);
  EXPECT_EQ(later.Ask("enabled " + id), 1);

  // Minimised and covered by another window: restored and brought to the top from afar.
  HWND other = CreateWindow("RemoteTestWindow", "Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 60, 60,
                            300, 200, HWND(), HMENU(), HINSTANCE(), nullptr);
  ShowWindow(main_, SW_MINIMIZE);
  win16::testing::PumpMessages();
  ASSERT_TRUE(IsIconic(main_));
  EXPECT_EQ(later.Ask("iconic " + id), 1);
  later.Ask("restore " + id);
  EXPECT_EQ(later.Ask("top " + id), 1);
  EXPECT_FALSE(IsIconic(main_));
  EXPECT_EQ(GetTopWindow(HWND()), main_);
  EXPECT_NE(GetTopWindow(HWND()), other);

  // Only bringing back into view is offered; hiding is refused.
  EXPECT_EQ(later.Ask("hide " + id), 0);
  EXPECT_TRUE(IsWindowVisible(main_));

  DestroyWindow(main_);
  EXPECT_EQ(later.Ask("iswindow " + id), 0);
}

TEST_F(RemoteWindowsTest, ASocketLeftByACrashedCopyIsReplaced) {
  // A bound socket whose process went away: the file stays and nobody listens.
  int stale = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(stale, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  close(stale);
  ASSERT_TRUE(std::filesystem::exists(SocketPath()));

  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  LaterCopy later(folder_);
  EXPECT_TRUE(win16::user::IsRemoteHandle(
      HWND(static_cast<WORD>(later.Ask(std::string("find ") + kCaption)))));
}

TEST_F(RemoteWindowsTest, WithoutAnAnsweringFirstCopyTheCallsFindNothing) {
  // No socket at all.
  win16::user::UseWindowServer(kName, folder_);
  EXPECT_EQ(FindWindow(nullptr, "Nobody"), HWND());
  EXPECT_FALSE(IsWindow(HWND(win16::user::kFirstRemoteHandle)));
  // Local windows are still found first and as before.
  EXPECT_EQ(FindWindow(nullptr, kCaption), main_);

  // A first copy that accepts but never answers (stuck): the call gives up after its timeout.
  int silent = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(silent, 1), 0);
  EXPECT_EQ(FindWindow(nullptr, "Nobody"), HWND());
  close(silent);
}

TEST_F(RemoteWindowsTest, APeerOfAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "needs root to run a child as another user";
  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  // Open the way on purpose, so that only the peer check stands between the two users.
  ASSERT_EQ(chmod(folder_.c_str(), 0711), 0);
  ASSERT_EQ(chmod(SocketPath().c_str(), 0666), 0);
  // The child speaks the protocol itself, as a hostile program would: the server must drop it
  // without an answer.
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0)
      _exit(3);
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
      _exit(4);
    win16::user::RemoteRequest request;
    request.op = win16::user::RemoteOp::FindWindow;
    request.hasCaption = true;
    request.caption = kCaption;
    std::vector<BYTE> bytes = win16::user::EncodeRemoteRequest(request);
    if (send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(bytes.size()))
      _exit(0);  // already dropped
    char answer[4];
    _exit(recv(fd, answer, sizeof answer, MSG_WAITALL) > 0 ? 1 : 0);
  }
  int status = 0;
  pid_t ended = 0;
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ended == 0 && std::chrono::steady_clock::now() < giveUp) {
    win16::testing::PumpMessages();
    ended = waitpid(child, &status, WNOHANG);
    usleep(1000);
  }
  if (ended == 0)
    kill(child, SIGKILL), waitpid(child, &status, 0);
  ASSERT_EQ(ended, child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0)
      << "1: the other user got an answer; 3: no setuid; 4: no way in";
}

// Peers that hold a connection without asking, and peers that write garbage without end: a real
// later copy is still answered and brings the first copy's window back.
// A first copy that lets connections go before it answers them (as one flooded by other peers
// does) is asked again on fresh ones, and its answer on the third is taken.
TEST_F(RemoteWindowsTest, ARequestLetGoUnansweredIsAskedAgainOnAFreshConnection) {
  int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, SocketPath().c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(listen(listener, 4), 0);
  std::atomic<int> connections{0};
  std::thread firstCopy([&] {
    for (int i = 0; i < 3; ++i) {
      // Bounded, so that a later copy that gives up early fails the test instead of hanging it.
      pollfd incoming{listener, POLLIN, 0};
      if (poll(&incoming, 1, 5000) != 1)
        return;
      int fd = accept(listener, nullptr, nullptr);
      if (fd < 0)
        return;
      ++connections;
      if (i == 2) {
        BYTE request[64];
        if (recv(fd, request, sizeof request, 0) > 0) {
          BYTE answer[win16::user::kRemoteAnswerSize];
          win16::user::EncodeRemoteAnswer(0x1234, answer);
          win16::user::SendAll(fd, answer, sizeof answer);
        }
      }
      close(fd);
    }
  });
  win16::user::UseWindowServer(kName, folder_);
  HWND found = FindWindow(nullptr, "Elsewhere");
  firstCopy.join();
  close(listener);
  EXPECT_TRUE(win16::user::IsRemoteHandle(found));
  EXPECT_EQ(connections, 3);
}

TEST_F(RemoteWindowsTest, IdleAndGarbagePeersDoNotKeepASecondCopyOut) {
  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  std::vector<int> idle;
  for (int i = 0; i < 8; ++i) idle.push_back(ConnectRaw(SocketPath(), 5000));
  for (int fd : idle) ASSERT_GE(fd, 0);
  win16::testing::PumpMessages();  // all eight taken in

  std::atomic<bool> stop{false};
  std::atomic<long> garbageConnections{0};
  auto writeGarbage = [&](unsigned seed) {
    std::mt19937 random(seed);
    std::vector<BYTE> garbage(4096);
    while (!stop) {
      // Bounded so that the writer sees `stop` while this copy no longer serves.
      int fd = ConnectRaw(SocketPath(), 50);
      if (fd < 0)
        continue;
      ++garbageConnections;
      while (!stop) {
        for (BYTE& b : garbage) b = static_cast<BYTE>(random());
        if (send(fd, garbage.data(), garbage.size(), MSG_NOSIGNAL) <= 0 && errno != EAGAIN &&
            errno != EWOULDBLOCK)
          break;  // cut off
      }
      close(fd);
    }
  };
  std::thread garbage1(writeGarbage, 1u), garbage2(writeGarbage, 2u);
  ASSERT_TRUE(PumpUntil([&] { return garbageConnections >= 4; }));  // cut off and back again

  ShowWindow(main_, SW_MINIMIZE);
  win16::testing::PumpMessages();
  ASSERT_TRUE(IsIconic(main_));
  {
    LaterCopy later(folder_);
    long h = later.Ask(std::string("find ") + kCaption);
    ASSERT_TRUE(win16::user::IsRemoteHandle(HWND(static_cast<WORD>(h)))) << h;
    std::string id = std::to_string(h);
    later.Ask("restore " + id);
    EXPECT_EQ(later.Ask("top " + id), 1);
  }
  stop = true;
  garbage1.join();
  garbage2.join();
  EXPECT_FALSE(IsIconic(main_));
  EXPECT_EQ(GetTopWindow(HWND()), main_);
  // The idle ones were let go (to make room, or for saying nothing).
  EXPECT_TRUE(PumpUntil([&] {
    for (int fd : idle) {
      Received r;
      ReadAvailable(fd, r);
      if (!r.closed)
        return false;
    }
    return true;
  }));
  for (int fd : idle) close(fd);
}

// How the first copy ends a raw peer: what it answers before, and that it closes it.
struct PeerCase {
  const char* name;
  std::function<void(int fd)> send;  // what the peer sends
  size_t answers;                    // whole answers it gets before it is closed
};

void PrintTo(const PeerCase& c, std::ostream* os) {
  *os << c.name;
}

class RemotePeerTest : public RemoteWindowsTest, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(RemotePeerTest, IsAnsweredAsFarAsItIsRightAndThenClosed) {
  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  int fd = ConnectRaw(SocketPath(), 5000);
  ASSERT_GE(fd, 0);
  GetParam().send(fd);
  Received r;
  ASSERT_TRUE(PumpUntil([&] {
    ReadAvailable(fd, r);
    return r.closed;
  })) << "still connected";
  ASSERT_EQ(r.bytes.size(), GetParam().answers * win16::user::kRemoteAnswerSize);
  for (size_t i = 0; i < GetParam().answers; ++i)
    EXPECT_EQ(win16::user::DecodeRemoteAnswer(&r.bytes[i * win16::user::kRemoteAnswerSize]),
              static_cast<int32_t>(main_.value));
  close(fd);
}

void SendBytes(int fd, const std::vector<BYTE>& bytes) {
  ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Peers, RemotePeerTest,
    ::testing::Values(PeerCase{"HalfClosedAfterTwoRequests",
                               [](int fd) {
                                 std::vector<BYTE> two = FindRequest(kCaption);
                                 std::vector<BYTE> again = two;
                                 two.insert(two.end(), again.begin(), again.end());
                                 SendBytes(fd, two);
                                 shutdown(fd, SHUT_WR);
                               },
                               2},
                      PeerCase{"GarbageAfterARequest",
                               [](int fd) {
                                 std::vector<BYTE> bytes = FindRequest(kCaption);
                                 bytes.push_back('X');
                                 std::vector<BYTE> more = FindRequest(kCaption);
                                 bytes.insert(bytes.end(), more.begin(), more.end());
                                 SendBytes(fd, bytes);
                               },
                               1},
                      PeerCase{"SilentAfterConnecting", [](int) {}, 0},
                      PeerCase{"HalfARequestAndSilent",
                               [](int fd) {
                                 std::vector<BYTE> bytes = FindRequest(kCaption);
                                 bytes.resize(bytes.size() - 3);
                                 SendBytes(fd, bytes);
                               },
                               0},
                      PeerCase{"ARequestAndThenSilent",
                               [](int fd) { SendBytes(fd, FindRequest(kCaption)); }, 1}),
    [](const ::testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

// Connections that were closed give their slots back before anyone else has to go.
TEST_F(RemoteWindowsTest, ClosedPeersGiveTheirSlotsBack) {
  ASSERT_TRUE(win16::user::StartWindowServer(kName, folder_));
  for (int round = 0; round < 20; ++round) {
    for (int i = 0; i < 8; ++i) close(ConnectRaw(SocketPath(), 5000));
    int probe = ConnectRaw(SocketPath(), 5000);
    ASSERT_GE(probe, 0);
    SendBytes(probe, FindRequest(kCaption));
    Received r;
    ASSERT_TRUE(PumpUntil([&] {
      ReadAvailable(probe, r);
      return r.bytes.size() >= win16::user::kRemoteAnswerSize || r.closed;
    }));
    ASSERT_EQ(r.bytes.size(), win16::user::kRemoteAnswerSize) << "round " << round;
    EXPECT_EQ(win16::user::DecodeRemoteAnswer(r.bytes.data()), static_cast<int32_t>(main_.value));
    close(probe);
  }
}

}  // namespace
