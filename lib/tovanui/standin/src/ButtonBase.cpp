/*
 * Gives the two static lists of ButtonBase, allowedKeys and allowedButtons, one entry each.
 */
#include "tovanui/ButtonBase.h"

namespace tovanui
{
	qarray<tovan::Key> ButtonBase::allowedKeys = { 1 };
	qarray<int> ButtonBase::allowedButtons = { 11 };
}
