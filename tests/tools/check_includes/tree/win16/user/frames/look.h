// The header of the window layer that the drivers may use.
#pragma once
