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
		result << std::make_pair(qstr("AlphaChanger"), &AlphaChanger::createInstance);
		result << std::make_pair(qstr("BlueChanger"), &BlueChanger::createInstance);
		result << std::make_pair(qstr("FrameAnimation"), &FrameAnimation::createInstance);
		result << std::make_pair(qstr("GreenChanger"), &GreenChanger::createInstance);
		result << std::make_pair(qstr("MoverX"), &MoverX::createInstance);
		result << std::make_pair(qstr("MoverY"), &MoverY::createInstance);
		result << std::make_pair(qstr("RedChanger"), &RedChanger::createInstance);
		result << std::make_pair(qstr("ResizerX"), &ResizerX::createInstance);
		result << std::make_pair(qstr("ResizerY"), &ResizerY::createInstance);
		result << std::make_pair(qstr("Rotator"), &Rotator::createInstance);
		result << std::make_pair(qstr("ScalerX"), &ScalerX::createInstance);
		result << std::make_pair(qstr("ScalerY"), &ScalerY::createInstance);
		result << std::make_pair(qstr("TileScrollerX"), &TileScrollerX::createInstance);
		result << std::make_pair(qstr("TileScrollerY"), &TileScrollerY::createInstance);
		return result;
	}
}
