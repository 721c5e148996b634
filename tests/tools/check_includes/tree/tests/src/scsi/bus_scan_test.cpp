// A test of the updater: the API, the updater's headers and the test API.
#include "scsi/bus_scan.h"
#include "win16/testing/hooks.h"
#include "win16/user/private/window_record.h"
