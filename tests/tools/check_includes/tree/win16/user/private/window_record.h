// A private header of the window layer.
#pragma once
