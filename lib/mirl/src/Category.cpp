/*
 * Holds a category's name, buffer and source modes and gain, and changing the gain makes every
 * player recompute its gain under the manager's mutex.
 */
#include "mirl/Category.h"

#include "mirl/AudioManager.h"
#include "mirl/mirlMain.h"

namespace mirl
{
	Category::Category(const qstr& name, int bufferMode, int sourceMode) :
		name(name), bufferMode(bufferMode), sourceMode(sourceMode)
	{
	}

	void Category::setGain(float value)
	{
		qmutex::ScopeLock lock(&manager->getMutex());
		this->_setGain(value);
	}

	void Category::_setGain(float value)
	{
		this->gain = value;
		manager->_updateAllGains();
	}
}
