// Every string of the updater with its exact text, as the program's messages quote them.
#pragma once

#include "win16/types.h"

namespace testing_rc {

// Pairs string ids with the exact text expected under them, in one table that both the LoadString
// test and the test of the raw resources walk. The table is the full set, not a sample: the raw
// test also compares its length with the number of string resources, so a string added to the
// program needs a row here too.
struct StringCase {
  WORD id;
  const char* text;
};

inline const StringCase kStrings[] = {
    {8000, "Firmware of selected CD-R unit is updated."},
    {9000, "Will update firmware of selected CD-R unit.\nProceed ?"},
    {10000, "Same program is already running.\nWill switch to last one."},
    {11000, "can't load icon (ID:%Fs)."},
    {11001, "can't load string (ID:%d)."},
    {11002, "can't load resource (type:%Fs,ID:%Fs)."},
    {11003, "can't register window class (%Fs)."},
    {11004, "can't create dialog (ID:%Fs)."},
    {11005, "can't allocate memory (%ldbytes)."},
    {11006, "can't create file (%Fs)."},
    {11007, "can't open file (%Fs)."},
    {11008, "can't read file (%Fs)."},
    {11009, "can't write file (%Fs)."},
    {11010, "can't create font."},
    {11011, "can't create device context."},
    {11012, "can't create process instance."},
    {11013, "WINASPI.DLL error."},
    {11014, "[Segments] table not specified."},
    {11015, "[ValidUnits] table not specified."},
    {11016, "CD-R unit not found."},
    {11017, "Firmware data not found in file (%Fs, Segment:%u)."},
    {11018, "ASPI error (%Fs) detected."},
    {11019, "Host Adapter error (%Fs) detected."},
    {11020, "Target error (%Fs) detected."},
    {11021, "SCSI error (%Fs) detected."},
    {12000, "+"},
    {14000, "Ketra CD-R Firmware Updater"},
    {14001, "code:%02Xh"},
    {12001, "ValidUnits"},
    {12002, "SegmentNames"},
    {12003, "ASPIErrors"},
    {12004, "HostErrors"},
    {12005, "TargetErrors"},
    {12006, "SCSIErrors"},
    {11022, "can't send firmware image (%ldbytes): too large for the drive."},
    {11023, "Firmware file is damaged (%Fs, line %lu)."},
    {11024, "Firmware file uses linear addresses (%Fs, line %lu)."},
};

}  // namespace testing_rc
