// What the engine's tests share: a recording stand-in for the progress dialog, the program's
// instance over a temporary drive C, and the emulated bus.
#pragma once

#include <string>
#include <vector>

#include "win16/types.h"

namespace engine_test {

// One call the engine made to the progress dialog while it was "open".
struct ProgressEvent {
  enum Kind { kStage, kPercent, kEnd } kind;
  int value;         // stage item, percentage or message id
  BOOL bar = FALSE;  // for stages
  std::string text;  // for the end: the message as the box would show it
};

// Stands in for the progress dialog: records stages, percentages and the one message that ends
// it. Like the dialog it takes nothing while it is closed.
struct ProgressLog {
  bool open = false;
  std::vector<ProgressEvent> events;

  void Begin() {
    open = true;
    events.clear();
  }
  std::vector<int> Stages() const;
  std::vector<int> Percents() const;
  // The message ids that ended the update (at most one, since the end closes it).
  std::vector<int> Ends() const;
  std::string EndText() const;  // the text of the last end, "" when none
};

ProgressLog& Progress();

// One execute request as it was handed to the emulated bus.
struct SentCommand {
  BYTE adapter;
  BYTE target;
  std::vector<BYTE> cdb;
  BYTE flags;
  DWORD length;
};
std::vector<SentCommand>& SentCommands();

// The image a drive accepts: a header whose length field says `total` - 50, data whose first
// seven bytes are the new revision and BCD date, and the error detection code behind it.
std::vector<BYTE> DriveImage(DWORD total, const char* revision = "2.00", BYTE year = 0x98,
                             BYTE month = 0x03, BYTE day = 0x15);

// A temporary folder that is drive C, holding C:\UPD\ZELNORAK.EXE as the program's module with
// the program's own resources; `resources` may name another table for the settings rule tests.
class ProgramSandbox {
 public:
  explicit ProgramSandbox(const void* resources = nullptr);
  ~ProgramSandbox();
  ProgramSandbox(const ProgramSandbox&) = delete;
  ProgramSandbox& operator=(const ProgramSandbox&) = delete;

  const std::string& Root() const { return root_; }         // host folder of C:\ .
  std::string HostPath(const std::string& relative) const;  // relative to C:\ with '/'
  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // C:\UPD\ZELNORAK.INI, the program's settings file.
  void WriteSettings(const std::string& text) const { WriteFile("UPD/ZELNORAK.INI", text); }

  // Writes the emulated bus (virtual-bus.ini in C:\UPD) and makes it winaspi.dll, behind a
  // pass-through that records every execute request on its way to the bus.
  void UseVirtualBus(const std::string& busIni) const;

 private:
  std::string root_;
  HINSTANCE instance_;
};

}  // namespace engine_test
