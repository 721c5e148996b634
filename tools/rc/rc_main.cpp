// win16_rc: compiles a resource script into a C++ source holding the module's resource table.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/rc/script_parser.h"
#include "tools/rc/table_writer.h"

namespace {

const char kUsage[] =
    "usage: win16_rc INPUT.rc -o OUTPUT.cpp [--symbol NAME] [-I DIR]... [--depfile FILE]\n";

// A make-style dependency line for the build: OUTPUT: every file the script read.
void WriteDepfile(std::ostream& out, const std::string& output,
                  const std::vector<std::string>& files) {
  auto escape = [](const std::string& path) {
    std::string e;
    for (char c : path) {
      if (c == ' ' || c == '#') {
        e += '\\';
      } else if (c == '$') {
        e += '$';
      }
      e += c;
    }
    return e;
  };
  out << escape(output) << ":";
  for (const std::string& f : files) {
    out << " \\\n  " << escape(std::filesystem::absolute(f).lexically_normal().string());
  }
  out << "\n";
}

// Writes beside the target and renames, so that a failed run never leaves half a file that a
// later build would take for finished.
bool WriteFileAtomically(const std::string& path, const std::string& content) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out || !(out << content) || !out.flush()) {
      std::remove(temp.c_str());
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input, output, depfile;
  std::string symbol = "win16AppResources";
  std::vector<std::string> includeDirs;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* option) -> std::string {
      if (i + 1 >= argc) {
        std::cerr << "win16_rc: " << option << " needs a value\n" << kUsage;
        std::exit(1);
      }
      return argv[++i];
    };
    if (arg == "-o") {
      output = value("-o");
    } else if (arg == "--symbol") {
      symbol = value("--symbol");
    } else if (arg == "--depfile") {
      depfile = value("--depfile");
    } else if (arg == "-I") {
      includeDirs.push_back(value("-I"));
    } else if (arg.rfind("-I", 0) == 0) {
      includeDirs.push_back(arg.substr(2));
    } else if (!arg.empty() && arg[0] == '-') {
      std::cerr << "win16_rc: unknown option " << arg << "\n" << kUsage;
      return 1;
    } else if (input.empty()) {
      input = arg;
    } else {
      std::cerr << "win16_rc: more than one input script\n" << kUsage;
      return 1;
    }
  }
  if (input.empty() || output.empty()) {
    std::cerr << kUsage;
    return 1;
  }
  if (!rc::IsValidSymbol(symbol)) {
    std::cerr << "win16_rc: --symbol must be a C++ identifier, not \"" << symbol << "\"\n";
    return 1;
  }

  rc::CompiledScript script;
  try {
    script = rc::CompileScript(input, includeDirs);
  } catch (const rc::ScriptError& e) {
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {
    // Whatever else stops the compile (memory, the file system) is reported like a fault in the
    // script, never left to abort the build tool.
    std::cerr << input << ": " << e.what() << "\n";
    return 1;
  }

  std::ostringstream source;
  rc::WriteResourceTable(source, script.resources, symbol,
                         std::filesystem::path(input).filename().string());
  if (!WriteFileAtomically(output, source.str())) {
    std::cerr << "win16_rc: cannot write " << output << "\n";
    return 1;
  }
  if (!depfile.empty()) {
    std::ostringstream deps;
    WriteDepfile(deps, output, script.files);
    if (!WriteFileAtomically(depfile, deps.str())) {
      std::cerr << "win16_rc: cannot write " << depfile << "\n";
      return 1;
    }
  }
  return 0;
}
