// The file types of a file dialog: the description and pattern pairs of lpstrFilter, and the
// DOS wildcard match of names against a pattern list.
#pragma once

#include <string>
#include <vector>

namespace win16::commdlg {

struct FileType {
  std::string description;  // "HEX File (*.hex)"
  std::string patterns;     // "*.hex", or several joined by ';'
};

// The pairs of NUL-terminated texts up to the empty text that ends them. A description without
// its pattern is dropped. Null gives no types.
std::vector<FileType> ParseFileTypes(const char* filter);

// Whether `name` matches one of the ';'-separated DOS patterns: '*' any run, '?' any one
// character, letters without case; "*.*" and "*" match every name.
bool MatchesPatterns(const std::string& name, const std::string& patterns);

bool HasWildcards(const std::string& text);

}  // namespace win16::commdlg
