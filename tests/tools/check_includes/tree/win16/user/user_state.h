// A header of the window layer that the drivers may not use.
#pragma once
