#include "animators/animatorFactories.h"

namespace tovanui
{
	qarray<std::pair<qstr, AnimatorFactory>> getAnimatorFactories()
	{
		// Each animator class adds its entry here as it arrives, in this order: AlphaChanger,
		// BlueChanger, FrameAnimation, GreenChanger, MoverX, MoverY, RedChanger, ResizerX,
		// ResizerY, Rotator, ScalerX, ScalerY, TileScrollerX, TileScrollerY.
		return qarray<std::pair<qstr, AnimatorFactory>>();
	}
}
