// Reads virtual-bus.ini into the bus description.
#include "win16/drivers/aspi_virtual/bus_config.h"

#include <cctype>
#include <cstdlib>

#include "win16/drivers/common/ini_text.h"
#include "win16/kernel/user_folders.h"

namespace win16::drivers {

namespace {

// Takes plain decimal, or hex after 0x; signs, blanks and trailing text fail the digit test. A
// leading zero does not mean octal: "010" is ten.
bool ParseUnsigned(const std::string& text, unsigned long max, unsigned long& out) {
  if (text.empty()) {
    return false;
  }
  int base = 10;
  std::string t = text;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    base = 16;
    t = t.substr(2);
  }
  for (char c : t) {
    if (base == 10 ? !std::isdigit(static_cast<unsigned char>(c))
                   : !std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  // The length limit comes before strtoul, so a long run of digits is refused by its size and not
  // by how the conversion treats overflow.
  if (t.empty() || t.size() > 9) {
    return false;
  }
  // The value is stored before the range check, so `out` may hold a number above `max` when the
  // result is false.
  out = std::strtoul(t.c_str(), nullptr, base);
  return out <= max;
}

std::string Where(const IniEntry& e) {
  return "line " + std::to_string(e.line) + ": ";
}

// Entries are applied in order: a repeated key replaces the earlier value, while each Fault adds
// to the list. On failure `d` may be half filled, so the caller drops it.
bool ParseDevice(const IniSection& s, DeviceConfig& d, std::string& error) {
  for (const IniEntry& e : s.entries) {
    unsigned long v = 0;
    const std::string& k = e.key;
    bool ok = true;
    // Names are tried first; any other text must be a number up to 255, and the assignment inside
    // the last condition turns a failure there into the common "bad value" error.
    if (EqualsNoCase(k, "Type")) {
      if (EqualsNoCase(e.value, "cdrom")) {
        d.type = 5;
      } else if (EqualsNoCase(e.value, "worm")) {
        d.type = 4;
      } else if (EqualsNoCase(e.value, "disk")) {
        d.type = 0;
      } else if ((ok = ParseUnsigned(e.value, 255, v))) {
        d.type = static_cast<BYTE>(v);
      }
    } else if (EqualsNoCase(k, "Vendor")) {
      ok = e.value.size() <= 8;
      d.vendor = e.value;
    } else if (EqualsNoCase(k, "Product")) {
      ok = e.value.size() <= 16;
      d.product = e.value;
    } else if (EqualsNoCase(k, "Revision")) {
      ok = e.value.size() <= 4;
      d.revision = e.value;
    } else if (EqualsNoCase(k, "Date")) {
      ok = ParseBcdDate(e.value, d.date);
    } else if (EqualsNoCase(k, "Disc")) {
      ok = ParseUnsigned(e.value, 1, v);
      d.disc = v != 0;
    } else if (EqualsNoCase(k, "Chunked")) {
      ok = ParseUnsigned(e.value, 1, v);
      d.chunked = v != 0;
    } else if (EqualsNoCase(k, "ChunkedFrom")) {
      ok = ParseBcdDate(e.value, d.chunkedFrom);
      // The flag tells a date that was given from the all-zero default.
      d.hasChunkedFrom = true;
    } else if (EqualsNoCase(k, "TransferKBps")) {
      ok = ParseUnsigned(e.value, 1000000, v);
      d.transferKBps = static_cast<unsigned>(v);
    } else if (EqualsNoCase(k, "RomWriteMs")) {
      ok = ParseUnsigned(e.value, 600000, v);
      d.romWriteMs = static_cast<unsigned>(v);
    } else if (EqualsNoCase(k, "InquiryLength")) {
      // ParseUnsigned checks only the upper limit, so the lower one is tested here: 5 passes and 4
      // is a bad value.
      ok = ParseUnsigned(e.value, 255, v) && v >= 5;
      d.inquiryLength = static_cast<unsigned>(v);
    } else if (EqualsNoCase(k, "Fault")) {
      // ParseFault gives its own reason, so this branch returns at once instead of going through
      // the general message below.
      Fault f;
      std::string why;
      if (!ParseFault(e.value, f, why)) {
        error = Where(e) + why;
        return false;
      }
      d.faults.push_back(f);
    } else {
      error = Where(e) + "unknown key '" + k + "'";
      return false;
    }
    if (!ok) {
      error = Where(e) + "bad value for " + k + ": '" + e.value + "'";
      return false;
    }
  }
  // Padding after the loop also covers a section without Revision: "1.0" gets one blank, a missing
  // one four.
  while (d.revision.size() < 4) {
    d.revision += ' ';
  }
  return true;
}

// "DeviceA.T" -> adapter and target.
bool DeviceAddressOf(const std::string& name, unsigned long& adapter, unsigned long& target) {
  // The shortest valid name, "Device0.0", has 9 characters. A name that fails here or below is no
  // error: ParseBusConfig passes over the section.
  if (name.size() < 9 || !EqualsNoCase(name.substr(0, 6), "Device")) {
    return false;
  }
  size_t dot = name.find('.', 6);
  return dot != std::string::npos && ParseUnsigned(name.substr(6, dot - 6), 255, adapter) &&
         ParseUnsigned(name.substr(dot + 1), 255, target);
}

}  // namespace

bool ParseBcdDate(const std::string& text, std::array<BYTE, 3>& out) {
  if (text.size() != 8 || text[2] != '/' || text[5] != '/') {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    char hi = text[i * 3];
    char lo = text[i * 3 + 1];
    if (!std::isdigit(static_cast<unsigned char>(hi)) ||
        !std::isdigit(static_cast<unsigned char>(lo))) {
      return false;
    }
    // Each digit fills half a byte, so "97/05/21" becomes 0x97, 0x05, 0x21.
    out[i] = static_cast<BYTE>(((hi - '0') << 4) | (lo - '0'));
  }
  return true;
}

unsigned long BcdDateOrder(const std::array<BYTE, 3>& date) {
  // Undoes the BCD packing: 0x97 gives 9 * 10 + 7 = 97.
  auto number = [](BYTE b) { return unsigned((b >> 4) * 10 + (b & 0x0F)); };
  unsigned year = number(date[0]);
  // The century must be added before dates are compared: 97/05/21 becomes 19970521 and 03/01/10
  // becomes 20030110, so the later date is the larger number.
  year += year >= 90 ? 1900 : 2000;
  return year * 10000UL + number(date[1]) * 100UL + number(date[2]);
}

// Adapters are settled before devices, because a device is checked against the adapter count and
// its adapter's host ID. On false, `out` may be partly filled and must not be used.
bool ParseBusConfig(const std::string& text, const std::string& folder, BusConfig& out,
                    std::string& error) {
  out = BusConfig{};
  IniText ini;
  if (!ParseIniText(text, ini, error)) {
    return false;
  }
  const IniSection* bus = ini.Find("Bus");
  const IniEntry* adapters = bus ? bus->Find("Adapters") : nullptr;
  unsigned long count = 0;
  // A missing key, a bad number and zero share one message. Getting past this test also proves
  // `bus` is not null, which the StateFile lookup relies on.
  if (adapters == nullptr || !ParseUnsigned(adapters->value, 8, count) || count == 0) {
    error = "[Bus] Adapters must give 1 to 8 host adapters";
    return false;
  }
  if (const IniEntry* state = bus->Find("StateFile"); state && !state->value.empty()) {
    // "$XDG_STATE_HOME/..." or "~/..." keep the state per user, away from a read-only install.
    out.stateFile = ExpandUserPath(state->value, folder);
  }
  out.adapters.resize(count);
  for (unsigned long a = 0; a < count; ++a) {
    AdapterConfig& ad = out.adapters[a];
    // Set before the section is read, so an adapter without a section or a Name key keeps this
    // default.
    ad.name = "VIRTUAL HOST " + std::to_string(a);
    const IniSection* s = ini.Find("Adapter" + std::to_string(a));
    if (s == nullptr) {
      continue;
    }
    for (const IniEntry& e : s->entries) {
      unsigned long v = 0;
      // Key and value are tested together, so a known key with a bad value, such as HostId=8, ends
      // in the same error as an unknown key.
      if (EqualsNoCase(e.key, "HostId") && ParseUnsigned(e.value, 7, v)) {
        ad.hostId = static_cast<BYTE>(v);
      } else if (EqualsNoCase(e.key, "Manager") && e.value.size() <= 16) {
        ad.manager = e.value;
      } else if (EqualsNoCase(e.key, "Name") && e.value.size() <= 16) {
        ad.name = e.value;
      } else {
        error = Where(e) + "bad adapter setting '" + e.key + "=" + e.value + "'";
        return false;
      }
    }
  }
  for (const IniSection& s : ini.sections) {
    unsigned long a = 0;
    unsigned long t = 0;
    if (!DeviceAddressOf(s.name, a, t)) {
      continue;
    }
    std::string where = "line " + std::to_string(s.line) + ": ";
    // The adapter number is checked first, since it indexes the list in the last test. With one
    // adapter at host ID 7, both Device1.0 and Device0.7 are refused.
    if (a >= count || t > 7 || t == out.adapters[a].hostId) {
      error = where + "[" + s.name + "] names no free target of a host adapter";
      return false;
    }
    // Compares the parsed numbers, not the names, so Device0.3 and Device00.3 count as the same
    // device.
    for (const DeviceConfig& other : out.devices) {
      if (other.adapter == a && other.target == t) {
        error = where + "[" + s.name + "] appears twice";
        return false;
      }
    }
    DeviceConfig d;
    d.adapter = static_cast<BYTE>(a);
    d.target = static_cast<BYTE>(t);
    if (!ParseDevice(s, d, error)) {
      return false;
    }
    // Only a fully parsed device joins the list.
    out.devices.push_back(std::move(d));
  }
  return true;
}

}  // namespace win16::drivers
