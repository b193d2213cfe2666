#pragma once
// The seam to the debug UI: the engine core includes this header for the debug window, the
// Lua console's neighbours and the overlays. Until the debug UI is built, it takes its stand-in.

#include "debug/DebugUIStandIn.h"
