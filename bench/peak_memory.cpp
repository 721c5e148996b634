// Runs a program and prints its peak resident memory in kB as the kernel counts it for a child
// (maxrss). A child also inherits the peak of the process it was forked from, so the launcher is
// this small program rather than a script interpreter holding images of its own.
// usage: peak_memory PROGRAM [ARGS...]   prints "peak_kB=N"; exits with the program's exit code
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: peak_memory PROGRAM [ARGS...]\n");
    return 2;
  }
  pid_t pid = fork();
  if (pid == 0) {
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || wait4(pid, &status, 0, &usage) != pid) {
    std::perror("peak_memory");
    return 2;
  }
  std::printf("peak_kB=%ld\n", usage.ru_maxrss);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
