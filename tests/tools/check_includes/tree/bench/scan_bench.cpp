// A benchmark: the updater's headers, its own, the platform's calls beneath, the kernel's memory
// reset; no other private header.
#include "bench/scan_bench.h"
#include "scsi/bus_scan.h"
#include "win16/gdi/private/gdi_state.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/private/memory_testing.h"
