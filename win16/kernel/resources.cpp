// The resource calls over the compiled resource tables of module instances.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "win16/kernel.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/profile_parser.h"

namespace {

// Found resources by HRSRC (value - 1); each instance and entry pair is given one handle.
std::vector<std::pair<HINSTANCE, const win16::ResourceEntry*>>& Found() {
  // Slots are only appended, never removed or reordered, so a handle keeps its meaning until the
  // process ends.
  static std::vector<std::pair<HINSTANCE, const win16::ResourceEntry*>> found;
  return found;
}

// Matches an id in the integer form, a "#123" text, or a name compared without case.
bool Matches(LPCSTR wanted, const char* entryName, WORD entryId) {
  // The integer form is tested first because such a value is no address, and reading wanted[0]
  // through it would crash.
  if (IS_INTRESOURCE(wanted)) {
    return entryName == nullptr && entryId == RESOURCE_ID(wanted);
  }
  if (wanted[0] == '#') {
    char* end = nullptr;
    unsigned long id = std::strtoul(wanted + 1, &end, 10);
    // A '#' text matches numeric entries only and is never compared as a name. "#12" finds id 12;
    // "#", "#12x" and "#65536" find nothing.
    return end != wanted + 1 && *end == '\0' && id <= 0xFFFF && entryName == nullptr &&
           entryId == id;
  }
  return entryName != nullptr && win16::EqualsNoCase(entryName, wanted);
}

const win16::ResourceEntry* Lookup(HINSTANCE instance, HRSRC resource) {
  auto& found = Found();
  // Handle 1 is slot 0, which leaves 0 free as FindResource's failure value.
  if (resource.value == 0 || resource.value > found.size()) {
    return nullptr;
  }
  const auto& [owner, entry] = found[resource.value - 1];
  // Each table belongs to one instance; a handle is only good with the instance it came from.
  return owner == instance && win16::InstanceResources(instance) != nullptr ? entry : nullptr;
}

const win16::ResourceEntry* FindEntry(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  const win16::ResourceTable* table = win16::InstanceResources(instance);
  if (table == nullptr || name == nullptr || type == nullptr) {
    return nullptr;
  }
  // The scan goes in table order, so the first of two entries with the same type and name wins.
  for (size_t i = 0; i < table->count; ++i) {
    const win16::ResourceEntry& entry = table->entries[i];
    if (Matches(type, entry.typeName, entry.typeId) && Matches(name, entry.name, entry.id)) {
      return &entry;
    }
  }
  return nullptr;
}

DWORD RoundedSize(const win16::ResourceEntry& entry) {
  // Rounds up to a multiple of 16: 17 gives 32, while 16 and 0 stay as they are.
  return static_cast<DWORD>((static_cast<uint64_t>(entry.size) + 15) & ~uint64_t{15});
}

}  // namespace

HRSRC FindResource(HINSTANCE instance, LPCSTR name, LPCSTR type) {
  const win16::ResourceEntry* entry = FindEntry(instance, name, type);
  if (entry == nullptr) {
    return {};
  }
  auto& found = Found();
  // Finding the same resource again returns its old handle, so repeated calls don't use up slots.
  for (size_t i = 0; i < found.size(); ++i) {
    if (found[i].first == instance && found[i].second == entry) {
      return static_cast<WORD>(i + 1);
    }
  }
  // A handle is a WORD holding slot + 1, so 65535 slots are the limit. Resources already found
  // keep working after that.
  if (found.size() >= 0xFFFF) {
    return {};
  }
  found.emplace_back(instance, entry);
  return static_cast<WORD>(found.size());
}

HGLOBAL LoadResource(HINSTANCE instance, HRSRC resource) {
  const win16::ResourceEntry* entry = Lookup(instance, resource);
  if (entry == nullptr) {
    return {};
  }
  // Every call makes a new block, so writing to it leaves the table's data alone. Zeroing clears
  // the padding: a 17-byte resource is followed by 15 zero bytes.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, RoundedSize(*entry));
  if (!block) {
    return {};
  }
  if (entry->size != 0 && entry->data != nullptr) {
    void* data = GlobalLock(block);
    std::memcpy(data, entry->data, entry->size);
    GlobalUnlock(block);
  }
  return block;
}

LPVOID LockResource(HGLOBAL resource) {
  // Takes the block from LoadResource, not the HRSRC from FindResource.
  return GlobalLock(resource);
}

BOOL FreeResource(HGLOBAL resource) {
  // Passes on GlobalFree's convention, in which a zero result means the block was freed.
  return GlobalFree(resource) ? TRUE : FALSE;
}

DWORD SizeofResource(HINSTANCE instance, HRSRC resource) {
  const win16::ResourceEntry* entry = Lookup(instance, resource);
  return entry ? RoundedSize(*entry) : 0;
}

int LoadString(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  // Set before the lookup, so a missing string leaves the caller an empty text.
  buffer[0] = '\0';
  const win16::ResourceEntry* entry = FindEntry(instance, MAKEINTRESOURCE(id), RT_STRING);
  if (entry == nullptr || entry->data == nullptr) {
    return 0;
  }
  // The search for the NUL stops at the entry's size, so data without one is not overrun.
  size_t length = strnlen(reinterpret_cast<const char*>(entry->data), entry->size);
  // One byte is kept for the NUL: with size 5, an 8-byte text gives 4 bytes, and 4 is returned.
  size_t n = std::min(length, static_cast<size_t>(size - 1));
  std::memcpy(buffer, entry->data, n);
  buffer[n] = '\0';
  return static_cast<int>(n);
}
