// The main dialog's procedure, its list of drives and the two options shown for the selection.
#include "ui/main_dialog.h"

#include "config/unit_tables.h"
#include "frame/fonts.h"
#include "frame/frame_values.h"
#include "frame/message_loop.h"
#include "frame/resources.h"
#include "frame/windows_version.h"
#include "resources/resource_ids.h"
#include "ui/about.h"
#include "ui/update_command.h"
#include "win16/gdi.h"
#include "win16/user.h"

namespace {

constexpr int kCaptionSize = 200;

// Extended-download flag bits of a valid-unit entry.
constexpr BYTE kExtendedAutomatic = 0x01;  // from the settings file: decided by the firmware date
constexpr BYTE kExtendedChosen = 0x02;     // the user ticked the box

void AlignHeader(HWND dialog) {
  HWND header = GetDlgItem(dialog, IDC_UNIT_HEADER);
  HWND list = GetDlgItem(dialog, IDC_UNIT_LIST);
  if (!header || !list) {
    return;
  }
  RECT headerRect;
  RECT listRect;
  GetWindowRect(header, &headerRect);
  GetWindowRect(list, &listRect);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  HeaderPlacement place =
      AlignHeaderToList(static_cast<int16_t>(listRect.left - origin.x),
                        static_cast<int16_t>(listRect.right - listRect.left), WindowsVersion());
  MoveWindow(header, place.left, headerRect.top - origin.y, place.width,
             headerRect.bottom - headerRect.top, TRUE);
}

void InitMainDialog(HWND dialog) {
  SetMainWindow(dialog);
  RegisterModeless(dialog);

  char caption[kCaptionSize];
  LoadText(IDS_PROGRAM_NAME, caption, sizeof caption);
  SetWindowText(dialog, caption);

  AlignHeader(dialog);

  // Only the header and the list take the fixed-pitch font, so the columns line up; the rest
  // keeps the dialog's own font.
  LPARAM noRedraw = FALSE;
  SendDlgItemMessage(dialog, IDC_UNIT_HEADER, WM_SETFONT, GetFixedFont().value, noRedraw);
  SendDlgItemMessage(dialog, IDC_UNIT_LIST, WM_SETFONT, GetFixedFont().value, noRedraw);
}

void StartupScan(HWND dialog) {
  if (!LoadUnitTypes() || !LoadValidUnits()) {
    DestroyWindow(dialog);
    return;
  }
  for (WORD i = 0; i < unitTypeCount; ++i) {
    SendDlgItemMessage(dialog, IDC_UNIT_TYPE, CB_ADDSTRING, 0,
                       reinterpret_cast<LPARAM>(unitTypeTable[i].name));
  }
  RefreshUnitList(dialog);
}

void ExtendedOptionCommand(HWND dialog) {
  DeviceRecord* record = SelectedUnit(dialog);
  if (record == nullptr) {
    return;
  }
  // Once the user has chosen, the automatic rule no longer applies to this entry.
  record->entry->extendedDownload =
      IsDlgButtonChecked(dialog, IDC_EXTENDED_WRITE) ? kExtendedChosen : 0;
}

void UnitTypeCommand(HWND dialog) {
  DeviceRecord* record = SelectedUnit(dialog);
  auto index = static_cast<SHORT>(SendDlgItemMessage(dialog, IDC_UNIT_TYPE, CB_GETCURSEL, 0, 0));
  if (record == nullptr || index < 0 || index >= static_cast<SHORT>(unitTypeCount)) {
    return;
  }
  record->entry->unitType = unitTypeTable[index].number;
}

void PaintIconic(HWND dialog) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(dialog, &paint);
  RECT client;
  GetClientRect(dialog, &client);
  // Signed 16-bit halves, so a client area smaller than the icon still centres it.
  auto x = static_cast<int16_t>(
      static_cast<int16_t>(client.right - client.left - GetSystemMetrics(SM_CXICON)) / 2);
  auto y = static_cast<int16_t>(
      static_cast<int16_t>(client.bottom - client.top - GetSystemMetrics(SM_CYICON)) / 2);
  DrawIcon(dc, x, y, AppIcon);
  EndPaint(dialog, &paint);
}

BOOL MainCommand(HWND dialog, WORD id, WORD notification) {
  switch (id) {
    case IDC_UPDATE:
      UpdateSelectedUnit(dialog);
      return TRUE;
    case IDC_CLOSE:
      DestroyWindow(dialog);
      return TRUE;
    case IDC_UNIT_LIST:
      if (notification == LBN_SELCHANGE) {
        ShowUnitOptions(dialog);
      } else if (notification == LBN_DBLCLK) {
        UpdateSelectedUnit(dialog);
      }
      return TRUE;
    case IDC_EXTENDED_WRITE:
      ExtendedOptionCommand(dialog);
      return TRUE;
    case IDC_UNIT_TYPE:
      if (notification == CBN_SELCHANGE) {
        UnitTypeCommand(dialog);
      }
      return TRUE;
    case IDC_ABOUT_BUTTON:
      ShowAboutBox(dialog);
      return TRUE;
    default:
      return FALSE;
  }
}

}  // namespace

HeaderPlacement AlignHeaderToList(int16_t listLeft, int16_t listWidth, WORD windowsVersion) {
  // The list's border is drawn 3 pixels wide on the older look and 4 on the newer one.
  int16_t border = windowsVersion < kVersion395 ? 3 : 4;
  return {static_cast<int16_t>(listLeft + border), static_cast<int16_t>(listWidth - 2 * border)};
}

DeviceRecord* SelectedUnit(HWND dialog) {
  auto index = static_cast<SHORT>(SendDlgItemMessage(dialog, IDC_UNIT_LIST, LB_GETCURSEL, 0, 0));
  if (index < 0 || index >= static_cast<SHORT>(deviceCount)) {
    return nullptr;
  }
  return &deviceTable[index];
}

bool ExtendedWriteSupported(const DeviceRecord* record) {
  const ValidUnitEntry* entry = record->entry;
  if (entry->extendedDownload & kExtendedAutomatic) {
    // An unreadable drive date is 0 and so counts as older than any entry date.
    return entry->firmwareDate == 0 || InquiryFirmwareDate(record->inquiry) >= entry->firmwareDate;
  }
  return (entry->extendedDownload & kExtendedChosen) != 0;
}

void FormatUnitLine(LPSTR buffer, HWND dialog, const DeviceRecord* record) {
  const BYTE* inquiry = record->inquiry;
  auto adapter = static_cast<WORD>(record->address >> 8);
  auto target = static_cast<WORD>((record->address >> 4) & 0x0F);
  auto lun = static_cast<WORD>(record->address & 0x0F);
  // The fields are blank-padded to full width and not terminated: the format's precisions cut
  // them, so the columns line up under the header in the fixed-pitch font.
  const BYTE* vendor = inquiry + 8;
  const BYTE* product = inquiry + 16;
  const BYTE* revision = inquiry + 32;
  PackedDate date = InquiryFirmwareDate(inquiry);
  if (date != 0) {
    FormatFromControl(buffer, kUnitLineSize, dialog, IDC_UNIT_LINE_DATED, adapter, target, lun,
                      vendor, product, revision, static_cast<WORD>(date >> 16),
                      static_cast<WORD>((date >> 8) & 0xFF), static_cast<WORD>(date & 0xFF));
  } else {
    FormatFromControl(buffer, kUnitLineSize, dialog, IDC_UNIT_LINE_UNDATED, adapter, target, lun,
                      vendor, product, revision);
  }
}

void ShowUnitOptions(HWND dialog) {
  DeviceRecord* record = SelectedUnit(dialog);
  if (record == nullptr) {
    return;
  }
  CheckDlgButton(dialog, IDC_EXTENDED_WRITE, ExtendedWriteSupported(record) ? 1 : 0);
  for (WORD i = 0; i < unitTypeCount; ++i) {
    if (unitTypeTable[i].number == record->entry->unitType) {
      SendDlgItemMessage(dialog, IDC_UNIT_TYPE, CB_SETCURSEL, i, 0);
      break;
    }
  }
}

void RefreshUnitList(HWND dialog) {
  if (!ScanForUnits()) {
    DestroyWindow(dialog);
    return;
  }
  auto index = static_cast<SHORT>(SendDlgItemMessage(dialog, IDC_UNIT_LIST, LB_GETCURSEL, 0, 0));
  if (index < 0) {
    index = 0;
  }
  if (index >= static_cast<SHORT>(deviceCount)) {
    index = static_cast<SHORT>(deviceCount - 1);
  }
  SendDlgItemMessage(dialog, IDC_UNIT_LIST, LB_RESETCONTENT, 0, 0);
  char line[kUnitLineSize];
  for (WORD i = 0; i < deviceCount; ++i) {
    FormatUnitLine(line, dialog, &deviceTable[i]);
    SendDlgItemMessage(dialog, IDC_UNIT_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
  }
  // Selecting by message raises no notification, so the options are shown here.
  SendDlgItemMessage(dialog, IDC_UNIT_LIST, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  ShowUnitOptions(dialog);
}

BOOL MAIN_DLGPROC(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      InitMainDialog(dialog);
      return TRUE;
    case WM_STARTUP_SCAN:
      StartupScan(dialog);
      return TRUE;
    case WM_COMMAND:
      return MainCommand(dialog, wParam, HIWORD(static_cast<DWORD>(lParam)));
    case WM_DESTROY:
      PostQuitMessage(0);
      return TRUE;
    case WM_PAINT:
      if (IsIconic(dialog)) {
        PaintIconic(dialog);
        return TRUE;
      }
      return FALSE;
    case WM_ERASEBKGND:
      if (IsIconic(dialog)) {
        SendMessage(dialog, WM_ICONERASEBKGND, wParam, lParam);
        return TRUE;
      }
      return FALSE;
    case WM_QUERYDRAGICON:
      return static_cast<BOOL>(AppIcon.value);
    default:
      return FALSE;
  }
}
