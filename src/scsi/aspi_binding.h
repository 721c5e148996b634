// The binding to winaspi.dll: load and release, the adapter count, the idle hook, raw submission.
#pragma once

#include "win16/aspi.h"
#include "win16/types.h"

// One SCSI device: host adapter in bits 15-8, target ID in bits 7-4, LUN in bits 3-0.
using DeviceAddress = WORD;

constexpr DeviceAddress MakeDeviceAddress(BYTE adapter, BYTE target, BYTE lun) {
  return static_cast<DeviceAddress>((adapter << 8) | ((target & 0x0F) << 4) | (lun & 0x0F));
}

// Called on every poll of a pending request with the block being polled; its result is ignored.
using IdleHook = BOOL (*)(SrbExec* request);

// Binds the driver on the first call; nested calls only count. True when the driver is bound or
// an earlier call is still unmatched. The count rises even when the bind fails, so the one
// AspiUnload at the end always balances it.
bool AspiLoad();
// Lowers the count; the call that brings it to 0 frees the library.
void AspiUnload();
// The number of host adapters the driver serves (0 until a bind succeeds).
WORD AspiAdapterCount();
// Installs `hook` (or none) and returns the hook installed before.
IdleHook SetIdleHook(IdleHook hook);
IdleHook CurrentIdleHook();

// Hands a request block to the driver. False, with nothing sent, when no driver is bound.
bool SendToDriver(void* block);
