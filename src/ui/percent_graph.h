// The "PercentGraph" control: a two-coloured horizontal percentage bar with a centred figure.
#pragma once

#include "win16/types.h"

constexpr char kPercentGraphClass[] = "PercentGraph";

// Registers the class for the program's instance; FALSE on failure (already reported).
BOOL RegisterPercentGraph();
// Stores the value and repaints only when it changed.
void SetPercentGraphValue(HWND graph, WORD value);

LRESULT PERGRAPH_WNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
