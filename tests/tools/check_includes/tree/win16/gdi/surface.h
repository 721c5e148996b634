// A GDI header that the drivers may not use.
#pragma once
