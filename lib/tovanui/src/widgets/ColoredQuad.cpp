/*
 * Widget that fills its draw rectangle with the color it gets from inheritedColor, and draws
 * nothing while no render system exists.
 */
#include "tovanui/ColoredQuad.h"

#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "widgetDrawing.h"

namespace tovanui
{
	ColoredQuad::ColoredQuad(const qstr& name) : Object(name)
	{
	}

	ColoredQuad::~ColoredQuad()
	{
	}

	Object* ColoredQuad::createInstance(const qstr& name)
	{
		return new ColoredQuad(name);
	}

	ColoredQuad* ColoredQuad::clone()
	{
		return new ColoredQuad(*this);
	}

	qstr ColoredQuad::getClassName() const
	{
		return "ColoredQuad";
	}

	void ColoredQuad::draw()
	{
		if (tovan::renderSystem != nullptr)
		{
			tovan::renderSystem->drawFilledRect(this->getDrawRect(), inheritedColor(*this));
		}
	}
}
