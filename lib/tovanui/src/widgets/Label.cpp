/*
 * Draws text through LabelBase. It passes events, property descriptions and property reads and
 * writes to both Object and LabelBase, then paints an optional background and the text in the
 * widget's shown color.
 */
#include "tovanui/Label.h"

#include "widgetDrawing.h"

namespace tovanui
{
	Label::Label(const qstr& name) : WithMixIn(name)
	{
		// The default text includes the widget's name, so "title" shows "Label: title".
		this->text = "Label: " + name;
		this->debugColor = tovan::Color(0, 127, 255, 32);
	}

	Label::~Label()
	{
	}

	Object* Label::createInstance(const qstr& name)
	{
		return new Label(name);
	}

	Label* Label::clone()
	{
		return new Label(*this);
	}

	qstr Label::getClassName() const
	{
		return "Label";
	}

	void Label::notifyEvent(const qstr& type, EventArgs* args)
	{
		Object::notifyEvent(type, args);
		LabelBase::notifyEvent(type, args);
	}

	qarray<PropertyDescription> Label::getPropertyDescriptions() const
	{
		return Object::getPropertyDescriptions() + LabelBase::getPropertyDescriptions();
	}

	qstr Label::getProperty(const qstr& name)
	{
		// Object answers first; an empty result falls through to LabelBase.
		qstr result = Object::getProperty(name);
		if (result == "")
		{
			result = LabelBase::getProperty(name);
		}
		return result;
	}

	bool Label::setProperty(const qstr& name, const qstr& value)
	{
		// LabelBase is tried only when Object declines the name.
		return (Object::setProperty(name, value) || LabelBase::setProperty(name, value));
	}

	void Label::draw()
	{
		tovan::Color color = shownColor(*this);
		tovan::Color background = this->backgroundColor;
		// The background's alpha is scaled through shownAlpha like the rest of the widget.
		background.a = shownAlpha(*this, background.a);
		vekta::Rectangle rect = this->getDrawRect();
		this->_drawLabelBackground(rect, color, background);
		this->_drawLabel(rect, color);
	}
}
