/*
 * An image button that also draws a text label, joining ImageButton and LabelBase through
 * WithMixIn. Events, property descriptions and property access go to both bases. Three optional
 * text colours, for hover, pushed and disabled, replace the label colour only while drawing, and
 * each has a flag that records whether it has been set.
 */
#include "tovanui/TextImageButton.h"

#include "tovanui/tovanuiMain.h"

#include "widgetDrawing.h"

namespace tovanui
{
	TextImageButton::TextImageButton(const qstr& name) :
		WithMixIn(name), hoverTextColor(127, 127, 127, 255), hoverTextColorSet(false),
		pushedTextColor(51, 51, 51, 51), pushedTextColorSet(false), disabledTextColor(127, 127, 127, 255),
		disabledTextColorSet(false)
	{
		// The default text includes the widget name, so each new button shows which one it is.
		this->text = "TextImageButton: " + name;
	}

	TextImageButton::~TextImageButton()
	{
	}

	Object* TextImageButton::createInstance(const qstr& name)
	{
		return new TextImageButton(name);
	}

	TextImageButton* TextImageButton::clone()
	{
		return new TextImageButton(*this);
	}

	qstr TextImageButton::getClassName() const
	{
		return "TextImageButton";
	}

	void TextImageButton::notifyEvent(const qstr& type, EventArgs* args)
	{
		ImageButton::notifyEvent(type, args);
		LabelBase::notifyEvent(type, args);
	}

	qarray<PropertyDescription> TextImageButton::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			// The LabelBase properties come before the ImageButton ones, followed by the three
			// text colours.
			descriptions = LabelBase::getPropertyDescriptions() + ImageButton::getPropertyDescriptions();
			descriptions << PropertyDescription("hover_text_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("pushed_text_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("disabled_text_color", PropertyDescription::COLOR);
		}
		return descriptions;
	}

	qstr TextImageButton::getProperty(const qstr& name)
	{
		if (name == "hover_text_color")		return this->hoverTextColor.hex();
		if (name == "pushed_text_color")	return this->pushedTextColor.hex();
		if (name == "disabled_text_color")	return this->disabledTextColor.hex();
		// ImageButton is asked first. An empty answer counts as unknown and LabelBase is asked
		// next, so an ImageButton property whose value really is empty also falls through.
		qstr result = ImageButton::getProperty(name);
		if (result == "")
		{
			result = LabelBase::getProperty(name);
		}
		return result;
	}

	bool TextImageButton::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "hover_text_color")
		{
			// Setting a colour also sets its flag, and only flagged colours are used in draw.
			this->hoverTextColor.set(value);
			this->hoverTextColorSet = true;
			return true;
		}
		if (name == "pushed_text_color")
		{
			this->pushedTextColor.set(value);
			this->pushedTextColorSet = true;
			return true;
		}
		if (name == "disabled_text_color")
		{
			this->disabledTextColor.set(value);
			this->disabledTextColorSet = true;
			return true;
		}
		// LabelBase is tried only when ImageButton rejects the name.
		return (ImageButton::setProperty(name, value) || LabelBase::setProperty(name, value));
	}

	void TextImageButton::draw()
	{
		ImageButton::draw();
		bool enabled = this->isDerivedEnabled();
		// A disabled text colour of its own stands in for the halved alpha.
		bool disabledText = (!enabled && this->disabledTextColorSet);
		// A disabled button with its own disabled text colour uses inheritedColor; every other
		// case uses shownColor.
		tovan::Color color = (disabledText ? inheritedColor(*this) : shownColor(*this));
		tovan::Color storedTextColor = this->textColor;
		tovan::Color background = this->backgroundColor;
		background.a = shownAlpha(*this, background.a);
		if (enabled && this->hovered)
		{
			// Hover dims the background to three quarters, so an alpha of 200 becomes 150. While
			// pushed, only the pushed text colour can apply. The hover text colour also requires
			// isHoverEffectEnabled.
			background.a = (unsigned char)(background.a * 0.75f);
			if (this->pushed)
			{
				if (this->pushedTextColorSet)
				{
					this->textColor = this->pushedTextColor;
				}
			}
			else if (this->hoverTextColorSet && isHoverEffectEnabled())
			{
				this->textColor = this->hoverTextColor;
			}
		}
		if (disabledText)
		{
			this->textColor = this->disabledTextColor;
		}
		vekta::Rectangle rect = this->getDrawRect();
		this->_drawLabelBackground(rect, color, background);
		// textColor is put back after drawing, and also when _drawLabel throws, so any override
		// lasts for this one draw only.
		try
		{
			this->_drawLabel(rect, color);
		}
		catch (...)
		{
			this->textColor = storedTextColor;
			throw;
		}
		this->textColor = storedTextColor;
	}
}
