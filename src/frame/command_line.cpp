// Splitting the command line into tokens and setting the -N switch from them.
#include <cstring>

#include "frame/frame_values.h"

namespace {

constexpr size_t kCommandLineBufferSize = 512;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only -N (either case) means anything; every other token is ignored without a word.
void TestToken(const char* token) {
  if (token[0] == '-' && (token[1] == 'N' || token[1] == 'n')) {
    VendorOnlySwitch = 1;
  }
}

}  // namespace

void ParseCommandLine(LPCSTR commandLine) {
  if (commandLine == nullptr) {
    return;
  }
  // Tokens are cut in a copy, so the caller's text stays as it was.
  char line[kCommandLineBufferSize];
  size_t length = strnlen(commandLine, sizeof(line) - 1);
  memcpy(line, commandLine, length);
  line[length] = '\0';

  enum class State { kOutside, kPlain, kQuoted };
  State state = State::kOutside;
  char* token = nullptr;
  for (char* p = line; *p != '\0'; ++p) {
    switch (state) {
      case State::kOutside:
        if (*p == '"') {
          state = State::kQuoted;
          token = p + 1;
        } else if (!IsBlank(*p)) {
          state = State::kPlain;
          token = p;
        }
        break;
      case State::kPlain:
        if (IsBlank(*p)) {
          *p = '\0';
          TestToken(token);
          state = State::kOutside;
        } else if (*p == '"') {
          // A quote inside a plain token drops what was read and starts a quoted token.
          state = State::kQuoted;
          token = p + 1;
        }
        break;
      case State::kQuoted:
        if (*p == '"') {
          *p = '\0';
          TestToken(token);
          state = State::kOutside;
        }
        break;
    }
  }
  if (state != State::kOutside) {
    TestToken(token);
  }
}
