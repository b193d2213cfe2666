#pragma once
// The device state record the render system keeps beside its fields: unset markers, the
// two matrices last handed on and a colour.

#include <vekta/Matrix4.h>

#include "tovan/Color.h"

namespace tovan
{
	struct RenderState
	{
		static const int UNSET = -1;

		int blendMode = UNSET;
		int colorMode = UNSET;
		int texture = UNSET;
		vekta::Matrix4 modelviewMatrix;
		vekta::Matrix4 projectionMatrix;
		Color color;

		// Back to the unset state.
		void reset() { *this = RenderState(); }
	};
}
