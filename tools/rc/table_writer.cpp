// Emits the resource table source: one byte array per resource and the entry list.
#include "tools/rc/table_writer.h"

#include <cctype>
#include <cstdio>

namespace rc {
namespace {

// A C++ string literal for a resource or type name, safe whatever bytes the name holds.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (std::isprint(u) && c != '?') {
      out += c;
    } else {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", u);
      out += buf;
    }
  }
  return out + "\"";
}

std::string NameField(const std::string& name) {
  return name.empty() ? "nullptr" : Quoted(name);
}

}  // namespace

bool IsValidSymbol(const std::string& symbol) {
  if (symbol.empty() || std::isdigit(static_cast<unsigned char>(symbol[0]))) {
    return false;
  }
  for (char c : symbol) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') {
      return false;
    }
  }
  return true;
}

void WriteResourceTable(std::ostream& out, const std::vector<Resource>& resources,
                        const std::string& symbol, const std::string& scriptName) {
  out << "// Resources compiled by win16_rc from " << scriptName << "; generated, do not edit.\n"
      << "#include \"win16/kernel/resource_table.h\"\n\n"
      << "namespace {\n\n";
  for (size_t i = 0; i < resources.size(); ++i) {
    const std::vector<uint8_t>& data = resources[i].data;
    // An empty resource still needs an array; its size says 0.
    out << "const BYTE kData" << i << "[" << (data.empty() ? 1 : data.size()) << "] = {";
    for (size_t j = 0; j < data.size(); ++j) {
      if (j % 16 == 0) {
        out << "\n   ";
      }
      char buf[8];
      std::snprintf(buf, sizeof buf, " 0x%02X,", data[j]);
      out << buf;
    }
    out << "\n};\n";
  }
  if (!resources.empty()) {
    out << "\nconst win16::ResourceEntry kEntries[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i) {
      const Resource& r = resources[i];
      out << "    {" << NameField(r.typeName) << ", " << r.typeId << ", " << NameField(r.name)
          << ", " << r.id << ", kData" << i << ", " << r.data.size() << "},\n";
    }
    out << "};\n";
  }
  out << "\n}  // namespace\n\n"
      << "extern const win16::ResourceTable " << symbol << ";\n"
      << "const win16::ResourceTable " << symbol << " = {"
      << (resources.empty() ? "nullptr, 0" : "kEntries, sizeof kEntries / sizeof kEntries[0]")
      << "};\n";
}

}  // namespace rc
