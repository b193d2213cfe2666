#include "mirl/mirlMain.h"

namespace mirl
{
	const qstr logTag = "mirl";
}
