// A private header of GDI.
#pragma once
