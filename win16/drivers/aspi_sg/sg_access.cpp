// The sg driver's notices about device nodes it cannot use: which, why, and what to do.
#include "win16/drivers/aspi_sg/sg_access.h"

#include <cctype>
#include <cstring>

namespace win16::drivers {

// Builds the texts for a scan that left device nodes out or found none. AccessNotice picks the
// nodes worth naming, writes one line for each with its reason, then sorts their paths by the
// advice that applies: joining the owning group, or adding a udev rule where that would not help.
// NoNodeNotice covers the case of no node at all. The functions only build strings; none of the
// advice is carried out here.
const char* const kSgNoticeCaption = "SCSI Device Access";

namespace {

// Write-once and CD-ROM devices: what CD-R drives report.
bool WorthTelling(const SkippedNode& node) {
  return node.facts.type < 0 || node.facts.type == 4 || node.facts.type == 5;
}

// "/dev/sg1", "/dev/sg1 and /dev/sg2", "/dev/sg1, /dev/sg2 and /dev/sg3".
std::string JoinPaths(const std::vector<std::string>& paths) {
  std::string text;
  for (size_t i = 0; i < paths.size(); ++i) {
    if (i > 0)
      text += i + 1 == paths.size() ? " and " : ", ";
    text += paths[i];
  }
  return text;
}

std::string NodeLine(const SkippedNode& node) {
  std::string line = node.path;
  if (!node.facts.model.empty())
    line += " (" + node.facts.model + ")";
  // The read-only case comes first because error holds a reason only for a node that did not open.
  if (node.readOnly)
    return line + ": it opens only for reading.";
  std::string why = std::strerror(node.error);
  // The reason sits inside a sentence, so "Permission denied" becomes "permission denied"; the
  // cast to unsigned char keeps tolower defined for bytes above 0x7F.
  if (!why.empty())
    why[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(why[0])));
  return line + ": it does not open (" + why + ").";
}

}  // namespace

std::string AccessNotice(const std::vector<SkippedNode>& skipped) {
  std::vector<const SkippedNode*> told;
  for (const SkippedNode& node : skipped) {
    if (WorthTelling(node))
      told.push_back(&node);
  }
  if (told.empty())
    return {};

  std::string text =
      told.size() == 1
          ? "This drive cannot be updated from your account, so it is not listed:\n\n"
          : "These drives cannot be updated from your account, so they are not listed:\n\n";
  for (const SkippedNode* node : told) text += NodeLine(*node) + "\n";
  text += "\nA firmware update needs read-write access to the drive's device node.";

  // The advice goes by owning group, in the order the nodes came.
  std::vector<std::pair<std::string, std::vector<std::string>>> byGroup;
  std::vector<std::string> noGroup;
  for (const SkippedNode* node : told) {
    // Joining the group would not help when it has no write access, and without a group name there
    // is nothing to join.
    if (!node->facts.groupMayWrite || node->facts.group.empty()) {
      noGroup.push_back(node->path);
      continue;
    }
    // A linear search over a vector keeps the groups in order of first appearance: sg1 (cdrom),
    // sg2 (disk) and sg3 (cdrom) give cdrom with sg1 and sg3, then disk with sg2.
    auto it = byGroup.begin();
    while (it != byGroup.end() && it->first != node->facts.group) ++it;
    if (it == byGroup.end()) {
      byGroup.push_back({node->facts.group, {}});
      // push_back may move the vector's storage, so the iterator is taken afresh.
      it = byGroup.end() - 1;
    }
    it->second.push_back(node->path);
  }
  for (const auto& [group, paths] : byGroup) {
    text += "\n\nThe group \"" + group + "\" may read and write " + JoinPaths(paths) +
            ": add your account to it (sudo usermod -aG " + group + " $USER) and log in again.";
  }
  if (!noGroup.empty()) {
    text += "\n\nNo group may write " + JoinPaths(noGroup) +
            ": a udev rule can give a group of yours read-write access to " +
            (noGroup.size() == 1 ? "it" : "them") +
            ", such as SUBSYSTEM==\"scsi_generic\", ATTRS{type}==\"4|5\", GROUP=\"cdrom\", "
            "MODE=\"0660\" in a file under /etc/udev/rules.d.";
  }
  return text;
}

std::string NoNodeNotice(bool driverPresent) {
  if (!driverPresent) {
    return "No SCSI device can be reached: the Linux SCSI generic driver (sg) is not loaded.\n\n"
           "Load it with \"sudo modprobe sg\", or add the line \"sg\" to /etc/modules to have it "
           "loaded at every start.";
  }
  return "The Linux SCSI generic driver (sg) reports no device: no SCSI drive is attached or "
         "switched on.";
}

}  // namespace win16::drivers
