#pragma once
// The seam to the engine objects and the dialog manager: the engine core includes this
// header for every engine object class it uses. Until those classes are built, it takes
// their small stand-ins.

#include "objects/EngineObjectsStandIn.h"
