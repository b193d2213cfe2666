#include "tovanui/Label.h"

#include "widgetDrawing.h"

namespace tovanui
{
	Label::Label(const qstr& name) : Object(name), LabelBase()
	{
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
		qstr result = Object::getProperty(name);
		if (result == "")
		{
			result = LabelBase::getProperty(name);
		}
		return result;
	}

	bool Label::setProperty(const qstr& name, const qstr& value)
	{
		return (Object::setProperty(name, value) || LabelBase::setProperty(name, value));
	}

	void Label::draw()
	{
		float factor = (drawsDisabled(*this) ? 0.5f : 1.0f);
		tovan::Color color = inheritedColor(*this);
		color.a = (unsigned char)(color.a * factor);
		tovan::Color background = this->backgroundColor;
		background.a = (unsigned char)(background.a * factor);
		vekta::Rectangle rect = this->getDrawRect();
		this->_drawLabelBackground(rect, color, background);
		this->_drawLabel(rect, color);
	}

	Dataset* Label::getDataset() const
	{
		return Object::getDataset();
	}

	bool Label::triggerEvent(const qstr& type, void* userData)
	{
		return Object::triggerEvent(type, userData);
	}

	bool Label::triggerEvent(const qstr& type, const qstr& string, void* userData)
	{
		return Object::triggerEvent(type, string, userData);
	}

	bool Label::triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData)
	{
		return Object::triggerEvent(type, buttonCode, string, userData);
	}

	bool Label::triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData)
	{
		return Object::triggerEvent(type, keyCode, position, string, userData);
	}

	bool Label::triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string)
	{
		return Object::triggerEvent(type, keyCode, string);
	}

	bool Label::triggerEvent(const qstr& type, tovan::Key keyCode)
	{
		return Object::triggerEvent(type, keyCode);
	}
}
