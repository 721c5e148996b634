// Module instances: the program's and tests' resource-carrying instances and the built-in
// libraries behind LoadLibrary, GetProcAddress, FreeLibrary and GetModuleFileName.
#include "win16/kernel/modules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/dos_path.h"
#include "win16/kernel/profile_parser.h"
#include "win16/kernel/system_profile.h"

namespace win16 {
namespace {

// Keeps one table of instance handles for both resource-carrying program instances and loaded
// built-in libraries, and answers the library calls from it. A library must be registered before
// LoadLibrary can find it; loading runs its onLoad, adds a record with a use count of 1, and later
// loads only raise that count. FreeLibrary lowers it and removes the record at 0. A non-empty
// moduleFile marks a record as a library, even after its registration is withdrawn and its module
// pointer cleared. All state sits in one static object.
struct Instance {
  const ResourceTable* resources = nullptr;  // program and test instances
  std::string hostPath;                      // program and test instances
  const BuiltinModule* module = nullptr;     // libraries
  std::string moduleFile;                    // libraries: the registered file name
  unsigned useCount = 0;                     // libraries
};

// Instance handles start well above the LoadLibrary error values and are not reused until the
// range has gone round.
constexpr WORD kFirstInstance = 0x0100;

struct ModuleState {
  std::map<WORD, Instance> instances;
  WORD lastHandle = kFirstInstance - 1;
  std::vector<const BuiltinModule*> builtins;
  MissingModuleNotifier notifier = nullptr;
  UINT errorMode = 0;
};

ModuleState& State() {
  static ModuleState state;
  return state;
}

// The pointer stays valid while other instances come and go, as map nodes do not move, but not
// once this entry is erased.
Instance* FindInstance(HINSTANCE instance) {
  auto& instances = State().instances;
  auto it = instances.find(instance.value);
  return it == instances.end() ? nullptr : &it->second;
}

// Returns an empty handle when every handle is taken. The search resumes after the last handle
// given out, so a freed handle is not handed out again at once.
HINSTANCE AddInstance(Instance record) {
  ModuleState& state = State();
  for (unsigned tries = 0; tries < 0x10000; ++tries) {
    WORD candidate = static_cast<WORD>(state.lastHandle + 1);
    // The 16-bit sum wraps: after 0xFFFF comes 0, which is lifted to 0x0100.
    if (candidate < kFirstInstance) {
      candidate = kFirstInstance;
    }
    state.lastHandle = candidate;
    if (state.instances.count(candidate) == 0) {
      state.instances.emplace(candidate, std::move(record));
      return candidate;
    }
  }
  return {};
}

// The file part of a name, after any drive or folder.
std::string FilePart(const std::string& name) {
  size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? name : name.substr(cut + 1);
}

// Cuts at the last dot only, so "A.B.DLL" gives "A.B"; a name without a dot is returned whole.
std::string BaseName(const std::string& file) {
  return file.substr(0, file.rfind('.'));
}

// LoadLibrary names: with or without a folder; without an extension ".DLL" is meant.
bool SameLibrary(const std::string& requested, const char* registered) {
  // "C:\WIN\winaspi" becomes "winaspi.DLL" and matches a registered "WINASPI.DLL".
  std::string file = FilePart(requested);
  if (file.find('.') == std::string::npos) {
    file += ".DLL";
  }
  return EqualsNoCase(file, FilePart(registered));
}

const BuiltinModule* FindBuiltin(const std::string& name) {
  for (const BuiltinModule* module : State().builtins) {
    if (SameLibrary(name, module->fileName)) {
      return module;
    }
  }
  return nullptr;
}

HINSTANCE FindLoaded(const BuiltinModule* module) {
  for (auto& [handle, instance] : State().instances) {
    // Program instances have a null module and so never match, since LoadLibrary passes a
    // registered one.
    if (instance.module == module && instance.useCount > 0) {
      return handle;
    }
  }
  return {};
}

// Returns an empty string when no DOS path can be formed.
std::string ModuleDosPath(const Instance& instance) {
  if (!instance.moduleFile.empty()) {
    // A built-in library shows as a file in the Windows directory.
    std::string folder = WindowsDosDirectory();
    if (folder.empty()) {
      return {};
    }
    // A root such as "C:\" already ends in a backslash and must not get a second one.
    return (folder.back() == '\\' ? folder : folder + "\\") + FilePart(instance.moduleFile);
  }
  // An instance made without a path of its own stands for the running program.
  std::string host = instance.hostPath.empty() ? GetSystemProfile().exeHostPath : instance.hostPath;
  auto dos = HostToDos(host);
  if (!dos) {
    return {};
  }
  // The settings file rule and the title of message boxes expect a DOS program name.
  if (FilePart(*dos).find('.') == std::string::npos) {
    *dos += ".EXE";
  }
  return *dos;
}

}  // namespace

void RegisterBuiltinModule(const BuiltinModule* module) {
  if (module == nullptr || module->fileName == nullptr) {
    return;
  }
  // Dropping the earlier record first keeps one entry per file name. Copies already loaded from it
  // are cut off from their exports, so the next LoadLibrary makes a new instance.
  UnregisterBuiltinModule(module->fileName);
  State().builtins.push_back(module);
}

void UnregisterBuiltinModule(const char* fileName) {
  if (fileName == nullptr) {
    return;
  }
  auto& builtins = State().builtins;
  for (auto it = builtins.begin(); it != builtins.end(); ++it) {
    if (EqualsNoCase(FilePart((*it)->fileName), FilePart(fileName))) {
      // A loaded copy stays loaded but loses its exports, which belong to the record.
      for (auto& [handle, instance] : State().instances) {
        if (instance.module == *it) {
          instance.module = nullptr;
        }
      }
      // Erasing invalidates the iterator, so the instances are detached before this and the loop
      // is left right after.
      builtins.erase(it);
      return;
    }
  }
}

void SetMissingModuleNotifier(MissingModuleNotifier notifier) {
  State().notifier = notifier;
}

HINSTANCE CreateModuleInstance(const ResourceTable* table, const std::string& exeHostPath) {
  Instance record;
  record.resources = table;
  record.hostPath = exeHostPath;
  return AddInstance(std::move(record));
}

// Libraries are left alone here, because their removal has to go through the use count in
// FreeLibrary.
void DestroyModuleInstance(HINSTANCE instance) {
  Instance* record = FindInstance(instance);
  if (record != nullptr && record->moduleFile.empty()) {
    State().instances.erase(instance.value);
  }
}

const ResourceTable* InstanceResources(HINSTANCE instance) {
  Instance* record = FindInstance(instance);
  return record ? record->resources : nullptr;
}

}  // namespace win16

// Returns the old mode so that the caller can put it back.
UINT SetErrorMode(UINT mode) {
  UINT previous = win16::State().errorMode;
  win16::State().errorMode = mode;
  return previous;
}

HINSTANCE LoadLibrary(LPCSTR fileName) {
  // An integer in place of a name must be caught before it is read as a string.
  if (fileName == nullptr || IS_INTRESOURCE(fileName)) {
    return LIBRARY_FILE_NOT_FOUND;
  }
  const win16::BuiltinModule* module = win16::FindBuiltin(fileName);
  if (module == nullptr) {
    auto& state = win16::State();
    if (state.notifier != nullptr && !(state.errorMode & SEM_NOOPENFILEERRORBOX)) {
      state.notifier(fileName);
    }
    return LIBRARY_FILE_NOT_FOUND;
  }
  // A library in use keeps its handle and only gains a count; onLoad does not run again.
  if (HINSTANCE loaded = win16::FindLoaded(module)) {
    ++win16::FindInstance(loaded)->useCount;
    return loaded;
  }
  // This runs before the instance exists, so a refusal leaves nothing to remove. A module without
  // onLoad counts as ready.
  if (module->onLoad != nullptr && !module->onLoad()) {
    return LIBRARY_INIT_FAILED;
  }
  win16::Instance record;
  record.module = module;
  record.moduleFile = module->fileName;
  record.useCount = 1;
  HINSTANCE handle = win16::AddInstance(std::move(record));
  if (!handle) {
    // onLoad has already succeeded, so its work is undone when no handle is left.
    if (module->onFree != nullptr) {
      module->onFree();
    }
    return LIBRARY_INIT_FAILED;
  }
  return handle;
}

void FreeLibrary(HINSTANCE library) {
  win16::Instance* record = win16::FindInstance(library);
  // Program instances and unknown handles are ignored.
  if (record == nullptr || record->moduleFile.empty() || record->useCount == 0) {
    return;
  }
  if (--record->useCount == 0) {
    // The module pointer is copied out because erasing destroys the record. The handle is already
    // gone when onFree runs. After an unregistration the pointer is null and onFree is not called.
    const win16::BuiltinModule* module = record->module;
    win16::State().instances.erase(library.value);
    if (module != nullptr && module->onFree != nullptr) {
      module->onFree();
    }
  }
}

FARPROC GetProcAddress(HINSTANCE library, LPCSTR procName) {
  win16::Instance* record = win16::FindInstance(library);
  // Exports are found by name only; an ordinal finds nothing.
  if (record == nullptr || record->module == nullptr || procName == nullptr ||
      IS_INTRESOURCE(procName)) {
    return nullptr;
  }
  const win16::BuiltinModule* module = record->module;
  for (size_t i = 0; i < module->exportCount; ++i) {
    if (module->exports[i].name != nullptr &&
        win16::EqualsNoCase(module->exports[i].name, procName)) {
      return module->exports[i].proc;
    }
  }
  return nullptr;
}

// Finds programs and libraries alike by name without folder or extension, so "ctl3dv2" and
// "CTL3DV2.DLL" give the same result. The use count is unchanged, and of several matches the
// lowest handle wins.
HMODULE GetModuleHandle(LPCSTR moduleName) {
  if (moduleName == nullptr || IS_INTRESOURCE(moduleName)) {
    return {};
  }
  std::string wanted = win16::BaseName(win16::FilePart(moduleName));
  for (const auto& [handle, instance] : win16::State().instances) {
    std::string file =
        instance.moduleFile.empty()
            ? win16::FilePart(instance.hostPath.empty() ? win16::GetSystemProfile().exeHostPath
                                                        : instance.hostPath)
            : win16::FilePart(instance.moduleFile);
    if (win16::EqualsNoCase(win16::BaseName(file), wanted)) {
      return handle;
    }
  }
  return {};
}

int GetModuleFileName(HINSTANCE instance, LPSTR buffer, int size) {
  win16::Instance* record = win16::FindInstance(instance);
  // A size of 0 or less has to be refused here, as size - 1 would turn into a huge unsigned length
  // below.
  if (record == nullptr || buffer == nullptr || size <= 0) {
    return 0;
  }
  std::string path = win16::ModuleDosPath(*record);
  // One byte is kept for the NUL: a size of 8 copies at most 7 characters and returns 7. An
  // unknown path gives an empty string and 0.
  size_t n = std::min(path.size(), static_cast<size_t>(size - 1));
  std::memcpy(buffer, path.data(), n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
