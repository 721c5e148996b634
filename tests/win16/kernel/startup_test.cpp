// The entry's pieces: the command line, the runtime folder and the single-instance lock.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "tests/win16/kernel/temp_drive.h"
#include "win16/kernel/startup.h"

namespace {

using win16::test::TempDrive;

TEST(Startup, JoinsArgumentsQuotingBlanks) {
  struct Row {
    std::vector<const char*> argv;
    const char* line;
  } rows[] = {
      {{"zelnorak"}, ""},
      {{"zelnorak", "-N"}, "-N"},
      {{"zelnorak", "-n", "C:\\FW\\NEW.HEX"}, "-n C:\\FW\\NEW.HEX"},
      {{"zelnorak", "my file.hex", "tab\there"}, "\"my file.hex\" \"tab\there\""},
      {{"zelnorak", "", "x"}, "\"\" x"},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(win16::JoinCommandLine(static_cast<int>(row.argv.size()), row.argv.data()), row.line);
  }
}

TEST(Startup, ExecutablePathIsAbsolute) {
  std::string path = win16::HostExecutablePath(nullptr);
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.front(), '/');
  EXPECT_NE(path.find("win16_kernel_tests"), std::string::npos);
}

TEST(Startup, RuntimeFolderIsPrivate) {
  const char* saved = std::getenv("XDG_RUNTIME_DIR");
  std::string restore = saved ? saved : "";
  setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
  EXPECT_EQ(win16::UserRuntimeFolder(), "/run/user/4242");
  unsetenv("XDG_RUNTIME_DIR");
  std::string folder = win16::UserRuntimeFolder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder, "/tmp/win16-" + std::to_string(getuid()));
  struct stat st;
  ASSERT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, getuid());
  if (saved) {
    setenv("XDG_RUNTIME_DIR", restore.c_str(), 1);
  }
}

TEST(Startup, InstanceLockSeesLiveHoldersOnly) {
  TempDrive drive;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    HINSTANCE previous = win16::TakeInstanceLock("zelnorak", drive.root());
    char answer = previous ? 'n' : 'y';
    (void)!write(ready[1], &answer, 1);
    pause();  // holds the lock until killed, like a running copy
    _exit(0);
  }
  char answer = 0;
  ASSERT_EQ(read(ready[0], &answer, 1), 1);
  EXPECT_EQ(answer, 'y');                                          // the first copy finds no other
  EXPECT_TRUE(win16::TakeInstanceLock("zelnorak", drive.root()));  // the second finds it
  EXPECT_FALSE(win16::TakeInstanceLock("other", drive.root()));    // another program's lock

  // A copy that dies without cleaning up leaves its lock file behind but no obstacle.
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(std::filesystem::exists(drive.root() + "/zelnorak.lock"));
  EXPECT_FALSE(win16::TakeInstanceLock("zelnorak", drive.root()));
  EXPECT_TRUE(win16::TakeInstanceLock("zelnorak", drive.root()));  // now this process holds it
  close(ready[0]);
  close(ready[1]);
  EXPECT_FALSE(win16::TakeInstanceLock("zelnorak", ""));  // no folder: runs as the first copy
}

TEST(Startup, AnOrderlyEndRemovesTheLockAndFreesIt) {
  TempDrive drive;
  const std::string path = drive.root() + "/zelnorak.lock";
  ASSERT_FALSE(win16::TakeInstanceLock("zelnorak", drive.root()));
  ASSERT_TRUE(std::filesystem::exists(path));
  win16::ReleaseInstanceLocks();
  EXPECT_FALSE(std::filesystem::exists(path));
  // Given back, not only removed: another copy takes it at once, in a file of its own.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0)
    _exit(win16::TakeInstanceLock("zelnorak", drive.root()) ? 1 : 0);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace
