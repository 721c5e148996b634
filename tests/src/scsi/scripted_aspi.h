// A winaspi.dll stand-in whose answers a test writes down in advance, recording every block sent.
#pragma once

#include <array>
#include <deque>
#include <functional>
#include <vector>

#include "win16/aspi.h"

namespace scripted_aspi {

// How one execute request is answered. The sense bytes are written at their wire offset
// 64 + n (n = the block's CDB length); `dirtySense` fills the whole sense area with 0xEE first.
struct Answer {
  BYTE status = SS_COMP;
  BYTE haStatus = 0;
  BYTE targetStatus = 0;
  std::vector<BYTE> sense;
  bool dirtySense = false;
  std::function<void()> onSubmit;  // runs while the request is submitted
};

// Answers that make a CHECK CONDITION with sense byte 2 = `key`.
Answer CheckCondition(BYTE key);
Answer Busy();

struct State {
  WORD supportInfo = 0x0102;   // SS_COMP, two adapters
  std::deque<Answer> answers;  // empty: GOOD
  // Every execute request as it arrived: its 94 wire bytes and its data buffer.
  std::vector<std::array<BYTE, kSrbExecWireSize>> blocks;
  std::vector<BYTE*> buffers;
  std::vector<DWORD> submitTicks;  // GetTickCount at each arrival
  // Host adapter inquiries: the request status and the adapter's own SCSI ID to answer with.
  BYTE inquiryStatus = SS_COMP;
  BYTE hostId = 7;
  int loads = 0;
  int frees = 0;
  UINT errorModeAtLoad = 0;
};

State& Get();

// Registers the stand-in as winaspi.dll with a fresh state; Uninstall removes every winaspi.dll.
// Without `sendExported` the module lacks SendASPICommand.
void Install(bool sendExported = true);
void Uninstall();

}  // namespace scripted_aspi
