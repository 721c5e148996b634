// The emulated drives' flashed identities, kept in the bus's state file across restarts.
//
// The file is INI text that the driver rewrites after every accepted image:
//
//   [Device0.2]
//   Revision="1.30"      the 4 revision bytes in quotes (or '#' and 8 hex digits when they
//                        hold a quote or control characters)
//   Date=97/09/15        the 3 BCD date bytes, each as 2 hex digits
//
// Devices without a section report the identity of virtual-bus.ini.
#pragma once

#include <array>
#include <map>
#include <string>
#include <utility>

#include "win16/types.h"

namespace win16::drivers {

struct FlashedIdentity {
  std::string revision;        // 4 bytes, as the image carried them
  std::array<BYTE, 3> date{};  // BCD year, month, day, as the image carried them
};

// Keyed by (adapter, target).
using IdentityMap = std::map<std::pair<BYTE, BYTE>, FlashedIdentity>;

// Reads the state file; a missing file is an empty map. False (with `error`, and an empty map)
// for a file that exists but cannot be read or parsed: nothing of such a file is taken.
bool LoadIdentities(const std::string& path, IdentityMap& out, std::string& error);

// Rewrites the state file from `identities` atomically (see WriteFileAtomically).
bool SaveIdentities(const std::string& path, const IdentityMap& identities, std::string& error);

// Replaces `path` by `contents` so that a crash at any moment leaves either the old file or the
// new one whole: a temporary file in the same folder is written, flushed to disk and renamed
// over the old name, and the folder is flushed. `beforeRename`, when given, runs between the
// flush and the rename and may stop the write there (tests use it to stand for a crash; the
// temporary file is then left behind as a crash would leave it).
bool WriteFileAtomically(const std::string& path, const std::string& contents, std::string& error,
                         bool (*beforeRename)(const std::string&) = nullptr);

}  // namespace win16::drivers
