// A later copy for the two-process tests: connects to the first copy's window socket and runs
// one window call per line of standard input, answering each with its result on a line.
//   find CAPTION | iswindow H | enabled H | visible H | iconic H | restore H | top H | quit
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "win16/user.h"
#include "win16/user/remote/remote_windows.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s FOLDER NAME\n", argv[0]);
    return 2;
  }
  win16::user::UseWindowServer(argv[2], argv[1]);
  std::string line;
  while (std::getline(std::cin, line)) {
    size_t blank = line.find(' ');
    std::string verb = line.substr(0, blank);
    std::string arg = blank == std::string::npos ? std::string() : line.substr(blank + 1);
    HWND hwnd(static_cast<WORD>(std::strtoul(arg.c_str(), nullptr, 0)));
    long answer = -1;
    if (verb == "quit")
      break;
    if (verb == "find")
      answer = FindWindow(nullptr, arg.c_str()).value;
    if (verb == "iswindow")
      answer = IsWindow(hwnd);
    if (verb == "enabled")
      answer = IsWindowEnabled(hwnd);
    if (verb == "visible")
      answer = IsWindowVisible(hwnd);
    if (verb == "iconic")
      answer = IsIconic(hwnd);
    if (verb == "restore")
      answer = ShowWindow(hwnd, SW_RESTORE);
    if (verb == "hide")
      answer = ShowWindow(hwnd, SW_HIDE);
    if (verb == "top")
      answer = BringWindowToTop(hwnd);
    std::printf("%ld\n", answer);
    std::fflush(stdout);
  }
  win16::user::StopRemoteWindows();
  return 0;
}
