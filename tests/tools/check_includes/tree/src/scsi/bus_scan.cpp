// The updater: the API and its own headers, spelled from src/ or from the file.
#include <win16/kernel/clock.h>

#include "../../win16/kernel/clock.h"
#include "../frame/frame.h"
#include "bus_scan.h"
#include "scsi/bus_scan.h"
#include "win16/kernel.h"
