// Parses the Fault lines of the emulated bus.
#include "win16/drivers/aspi_virtual/fault.h"

#include <cctype>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "win16/drivers/common/ini_text.h"

namespace win16::drivers {

namespace {

// Takes one or two hex digits with an optional 0x prefix, so "8", "08" and "0x08" all give 8.
// `out` is written only on success.
bool ParseHexByte(const std::string& text, BYTE& out) {
  std::string t = text;
  // The prefix is cut only when something follows it: a bare "0x" keeps its x and fails the digit
  // check below.
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t = t.substr(2);
  }
  if (t.empty() || t.size() > 2) {
    return false;
  }
  // strtoul would accept blanks and signs and stop quietly at a bad character, so each character
  // is checked first.
  for (char c : t) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  out = static_cast<BYTE>(std::strtoul(t.c_str(), nullptr, 16));
  return true;
}

// Accepts 1 to 999999 in plain decimal digits. The six-digit limit keeps the conversion from
// overflowing, and zero is refused because arrivals, pieces and runs count from 1.
bool ParseCount(const std::string& text, unsigned& out) {
  if (text.empty() || text.size() > 6) {
    return false;
  }
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) {
      return false;
    }
  }
  out = static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, 10));
  return out > 0;
}

// Splits KK[/AA[/QQ]] at the slashes: "06/29/00" gives senseByte 0x06, asc 0x29 and ascq 0. Parts
// left out keep the zeros that ParseFault's reset gave them, and an empty part in the middle, as
// in "06//00", is refused.
bool ParseSense(const std::string& text, Fault& f) {
  std::vector<std::string> parts;
  std::stringstream s(text);
  std::string part;
  while (std::getline(s, part, '/')) {
    parts.push_back(part);
  }
  if (parts.empty() || parts.size() > 3 || !ParseHexByte(parts[0], f.senseByte)) {
    return false;
  }
  if (parts.size() > 1 && !ParseHexByte(parts[1], f.asc)) {
    return false;
  }
  if (parts.size() > 2 && !ParseHexByte(parts[2], f.ascq)) {
    return false;
  }
  f.hasSense = true;
  return true;
}

}  // namespace

// Reads the line word by word: command, trigger, then effects until the words run out. `out` is
// reset first and filled along the way, so after a failure it may hold part of the fault.
bool ParseFault(const std::string& value, Fault& out, std::string& error) {
  out = Fault{};
  std::istringstream words(value);
  std::string command;
  std::string trigger;
  if (!(words >> command >> trigger)) {
    error = "a fault needs a command, a trigger and an effect";
    return false;
  }
  if (EqualsNoCase(command, "TUR")) {
    out.command = FaultCommand::Tur;
  } else if (EqualsNoCase(command, "INQUIRY")) {
    out.command = FaultCommand::Inquiry;
  } else if (EqualsNoCase(command, "WRITEBUFFER")) {
    out.command = FaultCommand::WriteBuffer;
  } else if (EqualsNoCase(command, "ANY")) {
    out.command = FaultCommand::Any;
  } else {
    error = "unknown fault command '" + command + "'";
    return false;
  }
  size_t eq = trigger.find('=');
  std::string tname = trigger.substr(0, eq);
  std::string targ = eq == std::string::npos ? "" : trigger.substr(eq + 1);
  // The whole word is compared here, not just the name before '=', so "every=3" is refused as a
  // bad trigger.
  if (EqualsNoCase(trigger, "every")) {
    out.trigger = FaultTrigger::Every;
  } else if (EqualsNoCase(tname, "nth") && ParseCount(targ, out.n)) {
    out.trigger = FaultTrigger::Nth;
  } else if (EqualsNoCase(tname, "piece") && ParseCount(targ, out.n)) {
    // The piece number is worked out from the offset field of a WRITE BUFFER CDB, which other
    // commands do not have.
    if (out.command != FaultCommand::WriteBuffer) {
      error = "piece= applies to WRITEBUFFER only";
      return false;
    }
    out.trigger = FaultTrigger::Piece;
  } else {
    error = "bad fault trigger '" + trigger + "'";
    return false;
  }
  bool any = false;
  std::string effect;
  while (words >> effect) {
    any = true;
    eq = effect.find('=');
    std::string name = effect.substr(0, eq);
    std::string arg = eq == std::string::npos ? "" : effect.substr(eq + 1);
    BYTE b = 0;
    // Stays false for an unknown effect name as well, so that and a bad argument end in the same
    // error.
    bool ok = false;
    if (EqualsNoCase(name, "status")) {
      ok = ParseHexByte(arg, b);
      out.status = b;
    } else if (EqualsNoCase(name, "host")) {
      ok = ParseHexByte(arg, b);
      out.host = b;
    } else if (EqualsNoCase(name, "target")) {
      ok = ParseHexByte(arg, b);
      out.target = b;
    } else if (EqualsNoCase(name, "sense")) {
      ok = ParseSense(arg, out);
    } else if (EqualsNoCase(name, "busy")) {
      ok = ParseCount(arg, out.busyRun);
    } else if (EqualsNoCase(name, "ua")) {
      ok = ParseCount(arg, out.uaRun);
    }
    if (!ok) {
      error = "bad fault effect '" + effect + "'";
      return false;
    }
  }
  if (!any) {
    error = "a fault needs an effect";
    return false;
  }
  bool run = out.busyRun > 0 || out.uaRun > 0;
  // The optionals are tested for presence, not value: status=00 counts as given and cannot be
  // combined with a run.
  bool single = out.status || out.host || out.target || out.hasSense;
  if (run && (single || (out.busyRun > 0 && out.uaRun > 0))) {
    error = "busy= and ua= stand alone";
    return false;
  }
  return true;
}

}  // namespace win16::drivers
