/*
 * Lists every built-in animator as a pair of class name and static factory, so a caller can create
 * animators by name. Each name is the one the matching class returns from getClassName, so a
 * created animator reports the name it was made under. A fresh array is built on each call, in
 * alphabetical order.
 */
#include "animators/animatorFactories.h"

#include "tovanui/AlphaChanger.h"
#include "tovanui/BlueChanger.h"
#include "tovanui/FrameAnimation.h"
#include "tovanui/GreenChanger.h"
#include "tovanui/MoverX.h"
#include "tovanui/MoverY.h"
#include "tovanui/RedChanger.h"
#include "tovanui/ResizerX.h"
#include "tovanui/ResizerY.h"
#include "tovanui/Rotator.h"
#include "tovanui/ScalerX.h"
#include "tovanui/ScalerY.h"
#include "tovanui/TileScrollerX.h"
#include "tovanui/TileScrollerY.h"

namespace tovanui
{
	qarray<std::pair<qstr, AnimatorFactory>> getAnimatorFactories()
	{
		using namespace Animators;
		qarray<std::pair<qstr, AnimatorFactory>> result;
		result << std::make_pair(qstr(AlphaChanger::className), &AlphaChanger::createInstance);
		result << std::make_pair(qstr(BlueChanger::className), &BlueChanger::createInstance);
		// FrameAnimation is named by a literal, which equals the string its getClassName returns.
		result << std::make_pair(qstr("FrameAnimation"), &FrameAnimation::createInstance);
		result << std::make_pair(qstr(GreenChanger::className), &GreenChanger::createInstance);
		result << std::make_pair(qstr(MoverX::className), &MoverX::createInstance);
		result << std::make_pair(qstr(MoverY::className), &MoverY::createInstance);
		result << std::make_pair(qstr(RedChanger::className), &RedChanger::createInstance);
		result << std::make_pair(qstr(ResizerX::className), &ResizerX::createInstance);
		result << std::make_pair(qstr(ResizerY::className), &ResizerY::createInstance);
		result << std::make_pair(qstr(Rotator::className), &Rotator::createInstance);
		result << std::make_pair(qstr(ScalerX::className), &ScalerX::createInstance);
		result << std::make_pair(qstr(ScalerY::className), &ScalerY::createInstance);
		result << std::make_pair(qstr(TileScrollerX::className), &TileScrollerX::createInstance);
		result << std::make_pair(qstr(TileScrollerY::className), &TileScrollerY::createInstance);
		// The caller receives its own copy; changing it does not affect later calls.
		return result;
	}
}
