#pragma once
// The seam to the engine objects and the dialog manager: the engine core includes this
// header for every engine object class it uses.

#include "objects/DelayedCall.h"
#include "objects/DraggableContainer.h"
#include "objects/EngineObjectFactories.h"
#include "objects/HiddenObject.h"
#include "objects/ItemReceiver.h"
#include "objects/KelmImageBox.h"
#include "objects/KelmObject.h"
#include "objects/KelmVideoObject.h"
#include "objects/KelmViewportObject.h"
#include "objects/LoopSound.h"
#include "objects/ObjectActionMap.h"
#include "objects/ObjectLineObject.h"
#include "objects/ObjectParentDestructor.h"
#include "objects/ObjectSceneSwitchDestructor.h"
#include "objects/PausableObject.h"
#include "objects/ViewportDebugObject.h"

#include "ActionMap.h"
#include "objects/ColorImage.h"
#include "DialogManager.h"
#include "Inventory.h"
