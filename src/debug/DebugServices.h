#pragma once
// The debug UI as the engine core sees it: the debug window, the console's neighbours, the
// overlays and the debug cursors.

#include "debug/DebugTab_Scene.h"
#include "debug/DebugUI.h"
#include "debug/MultiTouchDebugCursor.h"
