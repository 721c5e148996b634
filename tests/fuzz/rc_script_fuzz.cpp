// The resource compiler on any script (with the program's id header and icon beside it to name):
// it either compiles or reports a ScriptError, nothing else. What it writes must read back: every
// dialog template decodes as the dialog manager reads it, with its items; every string ends in
// its NUL; every icon decodes; and the table source can be written.
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/fuzz/support/fuzz_input.h"
#include "tests/fuzz/support/scratch_drive.h"
#include "tools/rc/script_error.h"
#include "tools/rc/script_parser.h"
#include "tools/rc/table_writer.h"
#include "win16/formats/dialog_template.h"
#include "win16/gdi/platform_gdi.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::ifstream icon(FUZZ_SOURCE_DIR "/src/resources/zelnorak.ico", std::ios::binary);
  fuzz::WriteScratchFile("APP/app.ico", std::string(std::istreambuf_iterator<char>(icon), {}));
  std::ifstream ids(FUZZ_SOURCE_DIR "/src/resources/resource_ids.h", std::ios::binary);
  fuzz::WriteScratchFile("APP/resource_ids.h",
                         std::string(std::istreambuf_iterator<char>(ids), {}));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = fuzz::WriteScratchFile("APP/script.rc",
                                            std::string(reinterpret_cast<const char*>(data), size));
  rc::CompiledScript script;
  try {
    script = rc::CompileScript(path, {fuzz::ScratchRoot() + "/APP"});
  } catch (const rc::ScriptError&) {
    return 0;  // reported with its place, as the tool reports it
  }
  for (const rc::Resource& r : script.resources) {
    if (r.typeId == rc::kTypeDialog) {
      win16::formats::DialogTemplate t;
      fuzz::Check(win16::formats::ParseDialogTemplate(r.data.data(), r.data.size(), t) ==
                      win16::formats::TemplateError::None,
                  "a compiled dialog decodes as the dialog manager reads it");
      fuzz::Check(t.items.size() == r.data[4], "every item the template counts decodes");
    } else if (r.typeId == rc::kTypeString) {
      fuzz::Check(!r.data.empty() && r.data.back() == 0, "a string resource ends in its NUL");
    } else if (r.typeId == rc::kTypeGroupIcon) {
      win16::gdi::IconImage image;
      fuzz::Check(win16::gdi::ParseIcoFile(r.data.data(), r.data.size(), 32, 32, image),
                  "a compiled icon decodes");
    }
  }
  std::ostringstream source;
  rc::WriteResourceTable(source, script.resources, "fuzzTable", "script.rc");
  return 0;
}
