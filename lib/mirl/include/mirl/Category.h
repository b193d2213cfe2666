#pragma once
// A group of sounds sharing a volume and a way of holding their decoded data.

#include "quarn/qstr.h"

namespace mirl
{
	class Category
	{
	public:
		// Made by AudioManager::createCategory only.
		Category(const qstr& name, int bufferMode, int sourceMode);

		const qstr& getName() const { return this->name; }
		// Read under the manager mutex.
		float getGain() const { return this->gain; }
		// Locks the manager mutex, then _setGain.
		void setGain(float value);
		// With the manager mutex held: stores the gain unchanged and applies the volume
		// of every player again (the product is clamped where it is applied).
		void _setGain(float value);
		int getBufferMode() const { return this->bufferMode; }
		int getSourceMode() const { return this->sourceMode; }

	protected:
		qstr name;
		float gain = 1.0f;
		int bufferMode;
		int sourceMode;
	};
}
