#pragma once
// A rectangle filled with the object's own colour.

#include "tovanui/Object.h"

namespace tovanui
{
	class ColoredQuad : public Object
	{
	public:
		ColoredQuad(const qstr& name);
		ColoredQuad(const ColoredQuad& other) = default;
		~ColoredQuad() override;

		static Object* createInstance(const qstr& name);

		ColoredQuad* clone() override;
		qstr getClassName() const override;
		// Fills the drawing rectangle with the colour at the inherited alpha (never halved
		// for a disabled quad).
		void draw() override;
	};
}
