// A private header of the kernel.
#pragma once
