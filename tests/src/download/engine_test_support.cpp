// The engine's shared test support: the recording progress dialog, the sandboxed program, the bus.
#include "tests/src/download/engine_test_support.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "frame/frame_values.h"
#include "image/edc_kernels.h"
#include "ui/progress.h"
#include "win16/aspi.h"
#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"

namespace engine_test {

// Records what the engine reports and sends, over a temporary drive C and an emulated bus. The
// engine's calls to ProgressStage, ProgressPercent and ProgressEndV land as events in one shared
// log, but only between the log's Begin and the first end. ProgramSandbox sets up the folder, the
// drive and the program instance; UseVirtualBus then registers a pass-through winaspi.dll that
// notes each execute request before handing it to the emulated module. Log and command list are
// global: a new sandbox resets the log, and loading the pass-through empties the list.
ProgressLog& Progress() {
  static ProgressLog log;
  return log;
}

std::vector<int> ProgressLog::Stages() const {
  std::vector<int> v;
  for (const auto& e : events) {
    if (e.kind == ProgressEvent::kStage) {
      v.push_back(e.value);
    }
  }
  return v;
}

std::vector<int> ProgressLog::Percents() const {
  std::vector<int> v;
  for (const auto& e : events) {
    if (e.kind == ProgressEvent::kPercent) {
      v.push_back(e.value);
    }
  }
  return v;
}

std::vector<int> ProgressLog::Ends() const {
  std::vector<int> v;
  for (const auto& e : events) {
    if (e.kind == ProgressEvent::kEnd) {
      v.push_back(e.value);
    }
  }
  return v;
}

std::string ProgressLog::EndText() const {
  // Searched from the back, so the newest end is the one returned.
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->kind == ProgressEvent::kEnd) {
      return it->text;
    }
  }
  return "";
}

namespace fs = std::filesystem;

std::vector<SentCommand>& SentCommands() {
  static std::vector<SentCommand> sent;
  return sent;
}

// Builds a 46-byte header, the data and a 4-byte code. For a total of 20000 the data is 19950
// bytes at 46 to 19995, and the code fills 19996 to 19999. The length at 42 and the code are both
// stored lowest byte first. Exactly 4 bytes are read from `revision`, so it must have at least
// that many.
std::vector<BYTE> DriveImage(DWORD total, const char* revision, BYTE year, BYTE month, BYTE day) {
  if (total < 57) {
    // 46 header bytes, 7 bytes of revision and date, and 4 bytes of code make 57.
    total = 57;  // room for the identity behind the header
  }
  std::vector<BYTE> image(total);
  DWORD data = total - 50;
  BYTE* bytes = image.data() + 46;
  for (DWORD i = 0; i < data; ++i) {
    bytes[i] = static_cast<BYTE>(i * 7 + 3);
  }
  std::memcpy(&image[46], revision, 4);
  image[50] = year;
  image[51] = month;
  image[52] = day;
  std::memcpy(&image[0], "TEST.HEX", 8);
  for (int i = 0; i < 4; ++i) {
    image[42 + i] = static_cast<BYTE>(data >> (8 * i));
  }
  // Computed over the data alone, and only after revision and date are in place; changing a data
  // byte later would make the code wrong.
  DWORD edc = EdcUpdateBitwise(0, &image[46], data);
  for (int i = 0; i < 4; ++i) {
    image[46 + data + i] = static_cast<BYTE>(edc >> (8 * i));
  }
  return image;
}

namespace {

FARPROC VirtualExport(const char* name) {
  const win16::BuiltinModule* bus = win16::drivers::VirtualAspiModule();
  for (size_t i = 0; i < bus->exportCount; ++i) {
    if (std::strcmp(bus->exports[i].name, name) == 0) {
      return bus->exports[i].proc;
    }
  }
  return nullptr;
}

WORD PassSupportInfo() {
  // The address goes through the plain void (*)() type and must be cast back to the export's real
  // signature before it is called.
  return reinterpret_cast<GetASPISupportInfoProc>(
      reinterpret_cast<void (*)()>(VirtualExport("GetASPISupportInfo")))();
}

WORD PassSend(void* srb) {
  const BYTE* raw = static_cast<const BYTE*>(srb);
  if (raw[0] == SC_EXEC_SCSI_CMD) {
    const auto* block = static_cast<const SrbExec*>(srb);
    // Noted before the request is passed on, so a command that the bus then fails is in the list
    // too. The command bytes start at offset 64 of the request, and cdbLen says how many there
    // are.
    SentCommands().push_back({block->haId, block->target,
                              std::vector<BYTE>(raw + 64, raw + 64 + block->cdbLen), block->flags,
                              block->bufLen});
  }
  return reinterpret_cast<SendASPICommandProc>(
      reinterpret_cast<void (*)()>(VirtualExport("SendASPICommand")))(srb);
}

bool PassLoad() {
  // Each load of the module starts with an empty list, so commands from an earlier load do not mix
  // with new ones.
  SentCommands().clear();
  return win16::drivers::VirtualAspiModule()->onLoad();
}

void PassFree() {
  win16::drivers::VirtualAspiModule()->onFree();
}

const win16::ModuleExport kPassExports[] = {
    {"GetASPISupportInfo",
     reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PassSupportInfo))},
    {"SendASPICommand", reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&PassSend))},
};
// The 2 is the number of rows in kPassExports and has to change with them.
const win16::BuiltinModule kPassModule = {"winaspi.dll", kPassExports, 2, &PassLoad, &PassFree};

}  // namespace

ProgramSandbox::ProgramSandbox(const void* resources) {
  // A writable array, because mkdtemp replaces the X characters in place with the name it picked.
  char pattern[] = "/tmp/engine-test-XXXXXX";
  if (!mkdtemp(pattern)) {
    throw std::runtime_error("no temporary folder");
  }
  root_ = pattern;
  fs::create_directories(root_ + "/UPD");
  WriteFile("UPD/ZELNORAK", "");
  // Drive C is mapped before the instance is created, whose module path lies under the same
  // folder; that makes the program's own folder C:\UPD.
  win16::MutableSystemProfile().drives = {{'C', root_}};
  const auto* table =
      resources ? static_cast<const win16::ResourceTable*>(resources) : &win16AppResources;
  instance_ = win16::CreateModuleInstance(table, root_ + "/UPD/ZELNORAK");
  SetAppInstance(instance_);
  // The fresh log is closed, so progress calls are dropped until a test calls Begin.
  Progress() = ProgressLog();
}

ProgramSandbox::~ProgramSandbox() {
  win16::UnregisterBuiltinModule("winaspi.dll");
  // The global instance is reset before the instance behind it is destroyed, so it does not keep a
  // dead handle.
  SetAppInstance(HINSTANCE());
  win16::DestroyModuleInstance(instance_);
  std::error_code ignored;
  // The overload with an error code reports a failed removal through it instead of throwing, which
  // a destructor must not do.
  fs::remove_all(root_, ignored);
}

std::string ProgramSandbox::HostPath(const std::string& relative) const {
  return root_ + "/" + relative;
}

void ProgramSandbox::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::create_directories(fs::path(HostPath(relative)).parent_path());
  // Binary mode keeps line ends as given, and truncation drops what an older, longer file held.
  std::ofstream out(HostPath(relative), std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string ProgramSandbox::ReadFile(const std::string& relative) const {
  std::ifstream in(HostPath(relative), std::ios::binary);
  std::stringstream s;
  // A file that cannot be opened gives an empty string, the same as an empty file.
  s << in.rdbuf();
  return s.str();
}

bool ProgramSandbox::Exists(const std::string& relative) const {
  return fs::exists(HostPath(relative));
}

void ProgramSandbox::UseVirtualBus(const std::string& busIni) const {
  WriteFile("UPD/virtual-bus.ini", busIni);
  win16::MutableSystemProfile().virtualBus = HostPath("UPD/virtual-bus.ini");
  win16::RegisterBuiltinModule(&kPassModule);
}

}  // namespace engine_test

// The progress dialog's operations, recorded instead of shown.
void ProgressStage(int item, BOOL barEnabled) {
  auto& log = engine_test::Progress();
  if (log.open) {
    log.events.push_back({engine_test::ProgressEvent::kStage, item, barEnabled, ""});
  }
}

void ProgressPercent(WORD value) {
  auto& log = engine_test::Progress();
  if (log.open) {
    log.events.push_back({engine_test::ProgressEvent::kPercent, value, FALSE, ""});
  }
}

void ProgressEndV(UINT stringId, win16::PrintfArgList args) {
  auto& log = engine_test::Progress();
  if (!log.open) {
    return;
  }
  char format[512];
  char text[1024];
  // The message comes from the current program instance, so a sandbox must be alive for the real
  // text. If the string is not found, the text falls back to its id, as in "Error: #5" for id 5.
  if (LoadString(GetAppInstance(), stringId, format, sizeof(format)) > 0) {
    win16::FormatTextV(text, sizeof(text), format, args);
  } else {
    win16::FormatText(text, sizeof(text), "Error: #%d", stringId);
  }
  log.events.push_back({engine_test::ProgressEvent::kEnd, static_cast<int>(stringId), FALSE, text});
  // Closing here makes the first end the only one; whatever the engine reports later is ignored
  // until the next Begin.
  log.open = false;
}
