// What the updater's own tests may reach of the platform beyond its API, listed in one place:
// the system profile (to set up a look, a code page, a driver), module instances over a resource
// table, built-in modules and the driver setup, the virtual clock, the memory and
// procedure-instance fault hooks, message-box answers and GDI's reset. The updater's tests
// include this header (and test_desktop.h), never the platform's private headers.
#pragma once

#include "win16/drivers/aspi_virtual/virtual_module.h"
#include "win16/drivers/ctl3d/ctl3d_module.h"
#include "win16/drivers/driver_setup.h"
#include "win16/gdi/platform_gdi.h"
#include "win16/kernel/app_instance.h"
#include "win16/kernel/clock.h"
#include "win16/kernel/modules.h"
#include "win16/kernel/private/memory_testing.h"
#include "win16/kernel/private/proc_instance_testing.h"
#include "win16/kernel/resource_table.h"
#include "win16/kernel/system_profile.h"
#include "win16/user/dialogs/box_responder.h"
