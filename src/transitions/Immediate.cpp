/*
 * Switches scene inside start after the base setup; update never keeps it running.
 */
#include "transitions/Immediate.h"

namespace Transitions
{
	void Immediate::start(const qstr& target, float duration, const qstr& extra)
	{
		TransitionManager::start(target, duration, extra);
		this->switchScene();
	}

	bool Immediate::update(float)
	{
		return false;
	}
}
