// The settings file rule and the two reads that everything else goes through; nothing is cached.
#include "config/settings_file.h"

#include <cstring>

#include "frame/frame_values.h"
#include "frame/resources.h"
#include "resources/resource_ids.h"
#include "win16/kernel.h"

namespace {

constexpr int kModulePathSize = 256;
constexpr int kSettingsPathSize = 200;
constexpr int kSectionSize = 100;
constexpr int kKeySize = 100;
constexpr int kDefaultSize = 200;

// The module path cut at its last '.', when it has one.
void ModuleBase(char* path) {
  GetModuleFileName(GetAppInstance(), path, kModulePathSize);
  if (char* dot = std::strrchr(path, '.')) {
    *dot = '\0';
  }
}

void Append(char* text, size_t size, LPCSTR more) {
  size_t used = std::strlen(text);
  if (used + 1 < size) {
    std::strncat(text, more, size - used - 1);
  }
}

// Resolves a text or an id into `buffer`; false when the id's string is missing (reported).
bool Resolve(TextOrId textOrId, char* buffer, int size, LPCSTR* text) {
  if (!IS_INTRESOURCE(textOrId)) {
    *text = textOrId;
    return true;
  }
  if (LoadText(RESOURCE_ID(textOrId), buffer, size) == 0) {
    return false;
  }
  *text = buffer;
  return true;
}

}  // namespace

LPSTR SettingsFilePath(LPSTR buffer, int size) {
  if (size <= 0) {
    return buffer;
  }
  // Straight from the table: a missing rule is no error, so it is not reported.
  int length = LoadString(GetAppInstance(), IDS_SETTINGS_FILE_RULE, buffer, size);

  char result[kModulePathSize + kSettingsPathSize + 8];
  result[0] = '\0';
  if (length == 0) {
    char path[kModulePathSize];
    ModuleBase(path);
    LPCSTR slash = std::strrchr(path, '\\');
    Append(result, sizeof(result), slash ? slash + 1 : path);
    Append(result, sizeof(result), ".INI");
  } else if (std::strcmp(buffer, "+") == 0) {
    char path[kModulePathSize];
    ModuleBase(path);
    Append(result, sizeof(result), path);
    Append(result, sizeof(result), ".INI");
  } else if (buffer[0] == '+') {
    char path[kModulePathSize];
    GetModuleFileName(GetAppInstance(), path, sizeof(path));
    char* slash = std::strrchr(path, '\\');
    if (slash) {
      slash[1] = '\0';
    } else {
      path[0] = '\0';
    }
    Append(result, sizeof(result), path);
    Append(result, sizeof(result), buffer + 1);
  } else {
    return buffer;  // a name of its own, used as it stands
  }
  lstrcpyn(buffer, result, size);
  buffer[size - 1] = '\0';
  return buffer;
}

int ReadSectionKeys(TextOrId section, LPSTR buffer, int size) {
  char sectionText[kSectionSize];
  LPCSTR sectionName;
  if (!Resolve(section, sectionText, sizeof(sectionText), &sectionName)) {
    if (size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  char file[kSettingsPathSize];
  SettingsFilePath(file, sizeof(file));
  return GetPrivateProfileString(sectionName, nullptr, "", buffer, size, file);
}

int ReadKeyValue(TextOrId section, TextOrId key, TextOrId defaultText, LPSTR buffer, int size) {
  char sectionText[kSectionSize];
  char keyText[kKeySize];
  char defaultBuffer[kDefaultSize];
  LPCSTR sectionName;
  LPCSTR keyName;
  LPCSTR defaultValue = "";
  if (!Resolve(section, sectionText, sizeof(sectionText), &sectionName) ||
      !Resolve(key, keyText, sizeof(keyText), &keyName) ||
      (defaultText && !Resolve(defaultText, defaultBuffer, sizeof(defaultBuffer), &defaultValue))) {
    if (size > 0) {
      buffer[0] = '\0';
    }
    return 0;
  }
  char file[kSettingsPathSize];
  SettingsFilePath(file, sizeof(file));
  return GetPrivateProfileString(sectionName, keyName, defaultValue, buffer, size, file);
}
