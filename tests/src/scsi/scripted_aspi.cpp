// The scripted winaspi.dll stand-in: answers from the test's list, every block recorded.
#include "tests/src/scsi/scripted_aspi.h"

#include <cstring>

#include "win16/kernel.h"
#include "win16/testing/platform_hooks.h"

namespace scripted_aspi {
namespace {

// Stands in for the ASPI driver: Install registers it as winaspi.dll, and Send records each
// command block and replies with the next answer in the list. Tests reach this one shared state
// through Get, and must do so after Install, which resets it.
State state;

WORD SupportInfo() {
  return state.supportInfo;
}

WORD Send(void* srb) {
  BYTE* raw = static_cast<BYTE*>(srb);
  if (raw[0] == SC_HA_INQUIRY) {
    auto* inquiry = static_cast<SrbHaInquiry*>(srb);
    // An adapter inquiry is neither recorded nor charged to the answer list.
    if (state.inquiryStatus == SS_COMP) {
      inquiry->haCount = LOBYTE(state.supportInfo);
      inquiry->haScsiId = state.hostId;
      std::memcpy(inquiry->managerId, "SCRIPTED ASPI   ", 16);
    }
    AspiStoreStatus(&inquiry->status, state.inquiryStatus);
    return state.inquiryStatus;
  }
  auto* block = static_cast<SrbExec*>(srb);
  std::array<BYTE, kSrbExecWireSize> wire;
  // Copied before any reply is written, so the record shows the request as submitted.
  std::memcpy(wire.data(), raw, kSrbExecWireSize);
  state.blocks.push_back(wire);
  state.buffers.push_back(block->hostBuffer);
  state.submitTicks.push_back(GetTickCount());

  Answer answer;
  if (!state.answers.empty()) {
    answer = state.answers.front();
    state.answers.pop_front();
  }
  if (answer.onSubmit) {
    answer.onSubmit();
  }
  // Sense data follows the CDB directly: a 6-byte CDB puts it at offset 70 with 24 bytes of room,
  // a 10-byte one at 74 with 20.
  BYTE* senseArea = raw + 64 + raw[23];
  size_t senseRoom = 30 - raw[23];
  if (answer.dirtySense) {
    std::memset(senseArea, 0xEE, senseRoom);
  }
  if (!answer.sense.empty()) {
    std::memcpy(senseArea, answer.sense.data(), answer.sense.size());
  }
  block->haStatus = answer.haStatus;
  block->targetStatus = answer.targetStatus;
  // Stored last, so a caller polling the status finds the other results already in place.
  AspiStoreStatus(&block->status, answer.status);
  return answer.status;
}

bool OnLoad() {
  ++state.loads;
  // The mode can only be read by setting it, so it is put back at once.
  state.errorModeAtLoad = SetErrorMode(0);
  SetErrorMode(state.errorModeAtLoad);
  return true;
}

void OnFree() {
  ++state.frees;
}

template <class F>
FARPROC Proc(F* f) {
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

win16::ModuleExport exportsAll[2];
win16::BuiltinModule module;

}  // namespace

Answer CheckCondition(BYTE key) {
  Answer a;
  a.status = SS_ERR;
  a.targetStatus = STATUS_CHKCOND;
  a.sense = {0x70, 0x00, key};
  return a;
}

Answer Busy() {
  Answer a;
  a.status = SS_ERR;
  a.targetStatus = STATUS_BUSY;
  return a;
}

State& Get() {
  return state;
}

void Install(bool sendExported) {
  state = State();
  exportsAll[0] = {"GetASPISupportInfo", Proc(&SupportInfo)};
  exportsAll[1] = {"SendASPICommand", Proc(&Send)};
  // A count of 1 hides SendASPICommand, which must therefore stay the second export.
  module = {"winaspi.dll", exportsAll, sendExported ? 2u : 1u, &OnLoad, &OnFree};
  win16::RegisterBuiltinModule(&module);
}

void Uninstall() {
  win16::UnregisterBuiltinModule("winaspi.dll");
}

}  // namespace scripted_aspi
