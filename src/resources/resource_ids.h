// Ids of the updater's resources: dialogs, their controls, strings, the icon and the data
// resources. Shared by the resource script and the C++ sources, so it holds #define lines only.
#ifndef ZELNORAK_RESOURCE_IDS_H
#define ZELNORAK_RESOURCE_IDS_H

// Dialog templates.
#define IDD_ABOUT 6000
#define IDD_MAIN 6001
#define IDD_PROGRESS 6002

// Controls that code never addresses.
#define IDC_STATIC (-1)

// Main dialog.
#define IDC_UPDATE 1
#define IDC_CLOSE 2
#define IDC_UNIT_HEADER 100
#define IDC_UNIT_LIST 101
#define IDC_EXTENDED_WRITE 102
#define IDC_UNIT_TYPE 103
#define IDC_ABOUT_BUTTON 104
#define IDC_OPTIONS_GROUP 105
// Hidden format controls below the visible area: the unit line with and without a date.
#define IDC_UNIT_LINE_DATED 32000
#define IDC_UNIT_LINE_UNDATED 32001

// About box.
#define IDC_ABOUT_OK 1

// Progress dialog.
#define IDC_DEVICE_TEXT 100
#define IDC_FILE_NAME 101
#define IDC_ELAPSED_TIME 102
#define IDC_PERCENT_GRAPH 104
#define IDC_STAGE_READING 105
#define IDC_STAGE_EDC 106
#define IDC_STAGE_DOWNLOAD 107
#define IDC_STAGE_ROM_UPDATE 108
// Hidden format control: the elapsed time.
#define IDC_ELAPSED_FORMAT 32000

// Strings.
#define IDS_UPDATED 8000
#define IDS_CONFIRM_UPDATE 9000
#define IDS_ALREADY_RUNNING 10000
#define IDS_ERR_LOAD_ICON 11000
#define IDS_ERR_LOAD_STRING 11001
#define IDS_ERR_LOAD_RESOURCE 11002
#define IDS_ERR_REGISTER_CLASS 11003
#define IDS_ERR_CREATE_DIALOG 11004
#define IDS_ERR_ALLOC 11005
#define IDS_ERR_CREATE_FILE 11006
#define IDS_ERR_OPEN_FILE 11007
#define IDS_ERR_READ_FILE 11008
#define IDS_ERR_WRITE_FILE 11009
#define IDS_ERR_CREATE_FONT 11010
#define IDS_ERR_CREATE_DC 11011
#define IDS_ERR_MAKE_PROC 11012
#define IDS_ERR_ASPI_DLL 11013
#define IDS_ERR_NO_SEGMENTS 11014
#define IDS_ERR_NO_VALID_UNITS 11015
#define IDS_ERR_NO_UNIT 11016
#define IDS_ERR_NO_FIRMWARE_DATA 11017
#define IDS_ERR_ASPI 11018
#define IDS_ERR_HOST_ADAPTER 11019
#define IDS_ERR_TARGET 11020
#define IDS_ERR_SCSI 11021
#define IDS_ERR_IMAGE_TOO_LARGE 11022
#define IDS_ERR_DAMAGED_FILE 11023
#define IDS_ERR_LINEAR_ADDRESS 11024
#define IDS_SETTINGS_FILE_RULE 12000
#define IDS_SECTION_VALID_UNITS 12001
#define IDS_SECTION_SEGMENT_NAMES 12002
#define IDS_SECTION_ASPI_ERRORS 12003
#define IDS_SECTION_HOST_ERRORS 12004
#define IDS_SECTION_TARGET_ERRORS 12005
#define IDS_SECTION_SCSI_ERRORS 12006
#define IDS_PROGRAM_NAME 14000
#define IDS_CODE_FORMAT 14001

// The application icon (a group icon resource).
#define IDI_APP 15000

// Data resources of the program's own type: pairs of NUL-terminated texts ended by one more NUL.
#define RT_APP_DATA 30000
#define IDR_FONT_PAIRS 19000
#define IDR_HEX_FILTER 19001
#define IDR_BIN_FILTER 19002

#endif  // ZELNORAK_RESOURCE_IDS_H
