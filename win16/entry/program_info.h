// What a program tells the platform about itself, for --help, --version and the start-up
// report. Its build makes the record from the CMake project (win16_program_info).
#pragma once

namespace win16 {

struct ProgramSwitch {
  const char* name;  // "-N"
  const char* text;  // what it does, one line
};

struct ProgramInfo {
  const char* title;      // the program's name as users know it
  const char* version;    // "1.00"
  const char* summary;    // what it does, one sentence
  const char* arguments;  // the synopsis of its own command line, "[-N]"
  const ProgramSwitch* switches;
  int switchCount;
  const char* settingsFile;  // the profile it reads from its folder ("X.INI"), or ""
  const char* manualPage;    // "name(1)", or ""
};

}  // namespace win16

extern const win16::ProgramInfo win16ProgramInfo;
