/*
 * Keeps a label's text, font, alignment, colors and text effect, turning them into string
 * properties and one call to the fenro text renderer. Text is given either directly or as a key
 * resolved through the dataset's composite text, and the key is resolved again when localization
 * changes or the label joins a dataset. The tables below map alignment and effect words in both
 * directions. Drawing puts markup tags for the effect and for disabled formatting in front of the
 * text before the renderer gets it.
 */
#include "tovanui/LabelBase.h"

#include <fenro/Renderer.h>
#include <fenro/fenro.h>
#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Dataset.h"
#include "tovanui/Event.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	namespace
	{
		// Pairs a property word with its alignment; reads return the first entry whose value
		// matches.
		struct HorizontalWord
		{
			const char* word;
			fenro::Horizontal value;
		};

		// "center" also appears among the vertical words; each table is searched on its own.
		const HorizontalWord horizontalWords[] =
		{
			{ "center", fenro::Horizontal::CENTER },
			{ "left", fenro::Horizontal::LEFT },
			{ "right", fenro::Horizontal::RIGHT },
			{ "left_wrapped", fenro::Horizontal::LEFT_WRAPPED },
			{ "right_wrapped", fenro::Horizontal::RIGHT_WRAPPED },
			{ "center_wrapped", fenro::Horizontal::CENTER_WRAPPED },
			{ "justified", fenro::Horizontal::JUSTIFIED },
		};

		struct VerticalWord
		{
			const char* word;
			fenro::Vertical value;
		};

		const VerticalWord verticalWords[] =
		{
			{ "top", fenro::Vertical::TOP },
			{ "center", fenro::Vertical::CENTER },
			{ "bottom", fenro::Vertical::BOTTOM },
		};

		// Indexed by the Effect value, so the order must follow the enum from EFFECT_NONE to
		// EFFECT_BORDER.
		const char* const effectWords[] = { "none", "shadow", "border" };
	}

	// Defaults: white text, wrapped and centered both ways, no effect and a transparent background
	// with a border.
	LabelBase::LabelBase() :
		textFormatting(true), textColor(255, 255, 255, 255), horzFormatting(fenro::Horizontal::CENTER_WRAPPED),
		vertFormatting(fenro::Vertical::CENTER), effect(EFFECT_NONE), effectColorSet(false), effectColor(0, 0, 0, 255),
		backgroundColor(0, 0, 0, 0), backgroundBorder(true)
	{
	}

	LabelBase::~LabelBase()
	{
	}

	void LabelBase::setText(const qstr& value)
	{
		bool changed = (value != this->text);
		this->text = value;
		// Direct text drops any key, so a later localization change does not overwrite it;
		// TextChanged fires only when the text differs.
		this->textKey = "";
		if (changed)
		{
			this->triggerEvent(Event::TextChanged, (void*)nullptr);
		}
	}

	void LabelBase::setTextKey(const qstr& givenKey)
	{
		// A copy: the key may be this label's own, which setText empties.
		qstr key = givenKey;
		// Compared before setText empties textKey, so the result reflects the key that was set
		// before this call.
		bool changed = (key != this->textKey);
		Dataset* dataset = this->getDataset();
		if (dataset != nullptr)
		{
			// setText clears textKey here, which is why the key is stored only afterwards.
			this->setText(dataset->getCompositeText(key));
		}
		// Without a dataset the key waits for "RegisteredInDataset".
		this->textKey = key;
		if (changed)
		{
			this->triggerEvent(Event::TextKeyChanged, (void*)nullptr);
		}
	}

	bool LabelBase::trySetTextKey(const qstr& key)
	{
		if (key == this->textKey)
		{
			return false;
		}
		this->setTextKey(key);
		return true;
	}

	void LabelBase::notifyEvent(const qstr& type, EventArgs* args)
	{
		(void)args;
		// An empty key means the text was set directly and is left alone.
		if ((type == Event::LocalizationChanged || type == Event::RegisteredInDataset) && this->textKey != "")
		{
			this->setTextKey(this->textKey);
		}
	}

	qarray<PropertyDescription> LabelBase::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			// Holds only the label's own entries; Label adds Object's in front.
			descriptions << PropertyDescription("font", PropertyDescription::STRING);
			descriptions << PropertyDescription("text", PropertyDescription::STRING);
			descriptions << PropertyDescription("text_key", PropertyDescription::STRING);
			descriptions << PropertyDescription("horz_formatting", PropertyDescription::ENUM);
			descriptions << PropertyDescription("vert_formatting", PropertyDescription::ENUM);
			descriptions << PropertyDescription("text_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("effect", PropertyDescription::ENUM);
			descriptions << PropertyDescription("text_offset", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("text_offset_x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("text_offset_y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("background_color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("background_border", PropertyDescription::BOOL);
		}
		return descriptions;
	}

	qstr LabelBase::getProperty(const qstr& name)
	{
		if (name == "font")				return this->font;
		if (name == "text")				return this->text;
		if (name == "text_key")			return this->textKey;
		if (name == "horz_formatting")
		{
			// A value missing from the table reads as "".
			for (const HorizontalWord& entry : horizontalWords)
			{
				if (entry.value == this->horzFormatting)
				{
					return entry.word;
				}
			}
			return "";
		}
		if (name == "vert_formatting")
		{
			for (const VerticalWord& entry : verticalWords)
			{
				if (entry.value == this->vertFormatting)
				{
					return entry.word;
				}
			}
			return "";
		}
		if (name == "text_color")		return this->textColor.hex();
		if (name == "effect")
		{
			// Guards the array index against values outside the enum.
			if (this->effect < EFFECT_NONE || this->effect > EFFECT_BORDER)
			{
				return "";
			}
			qstr result = effectWords[this->effect];
			if (this->effectColorSet)
			{
				// A set color follows the word after a colon.
				result += ":" + this->effectColor.hex();
			}
			return result;
		}
		if (name == "text_offset")		return tovan::vector2ToStr(this->textOffset);
		if (name == "text_offset_x")	return qstr(this->textOffset.x);
		if (name == "text_offset_y")	return qstr(this->textOffset.y);
		if (name == "background_color")	return this->backgroundColor.hex();
		if (name == "background_border")	return (this->backgroundBorder ? "1" : "0");
		// An empty result means the name is not a label property, which Label uses to fall back.
		return "";
	}

	bool LabelBase::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "font")
		{
			this->font = value;
			return true;
		}
		if (name == "text")
		{
			this->setText(value);
			return true;
		}
		if (name == "text_key")
		{
			this->setTextKey(value);
			return true;
		}
		if (name == "horz_formatting")
		{
			for (const HorizontalWord& entry : horizontalWords)
			{
				if (value == entry.word)
				{
					this->horzFormatting = entry.value;
					return true;
				}
			}
			// An unknown word keeps the previous alignment and returns false.
			qlog::warn(logTag, "'horz_formatting=' does not support value '" + value + "'.");
			return false;
		}
		if (name == "vert_formatting")
		{
			for (const VerticalWord& entry : verticalWords)
			{
				if (value == entry.word)
				{
					this->vertFormatting = entry.value;
					return true;
				}
			}
			qlog::warn(logTag, "'vert_formatting=' does not support value '" + value + "'.");
			return false;
		}
		if (name == "text_color")
		{
			this->textColor.set(value);
			return true;
		}
		if (name == "effect")
		{
			return this->_setEffect(value);
		}
		if (name == "text_offset")
		{
			this->textOffset = tovan::strToVector2(value);
			return true;
		}
		if (name == "text_offset_x")
		{
			this->textOffset.x = value.toFloat();
			return true;
		}
		if (name == "text_offset_y")
		{
			this->textOffset.y = value.toFloat();
			return true;
		}
		if (name == "background_color")
		{
			this->backgroundColor.set(value);
			return true;
		}
		if (name == "background_border")
		{
			this->backgroundBorder = value.toBool();
			return true;
		}
		return false;
	}

	bool LabelBase::_setEffect(const qstr& value)
	{
		// Reset first, so a rejected value such as "glow" leaves no effect and no color.
		this->effect = EFFECT_NONE;
		this->effectColorSet = false;
		qarray<qstr> parts = value.split(':', -1, true);
		// Splitting to no parts counts as success with no effect.
		if (parts.size() == 0)
		{
			return true;
		}
		bool known = false;
		for (int i = EFFECT_NONE; i <= EFFECT_BORDER; ++i)
		{
			// The words differ from one another, so at most one of them matches.
			if (parts[0] == effectWords[i])
			{
				this->effect = (Effect)i;
				known = true;
			}
		}
		if (!known)
		{
			qlog::warn(logTag, "'effect=' does not support value '" + parts[0] + "'.");
			return false;
		}
		if (parts.size() > 1)
		{
			const qstr& modifier = parts[1];
			// The effect word stays applied when the color is rejected; only a 6- or 8-digit hex
			// string such as "ff0000" or "ff000080" sets a color. Any parts after the second are
			// ignored.
			if (!modifier.isHex() || (modifier.size() != 6 && modifier.size() != 8))
			{
				qlog::warn(logTag, "'effect=' is using invalid color modifier '" + modifier + "'.");
				return false;
			}
			this->effectColor.set(modifier);
			this->effectColorSet = true;
		}
		return true;
	}

	void LabelBase::_drawLabelBackground(const vekta::Rectangle& rect, const tovan::Color& color, const tovan::Color& background)
	{
		// Nothing is drawn when the background is transparent or there is no render system.
		if (background.a == 0 || tovan::renderSystem == nullptr)
		{
			return;
		}
		tovan::renderSystem->drawFilledRect(rect, background);
		if (this->backgroundBorder)
		{
			// The border uses the tint's RGB with the background's alpha.
			tovan::renderSystem->drawRect(rect, tovan::Color(color.r, color.g, color.b, background.a));
		}
	}

	void LabelBase::_drawLabel(const vekta::Rectangle& rect, const tovan::Color& color)
	{
		// Without the text renderer (a library started alone) there is nothing to draw with.
		if (this->text == "" || fenro::renderer == nullptr)
		{
			return;
		}
		// The text color is multiplied by the widget's tint.
		tovan::Color drawColor = this->textColor * color;
		qstr drawn = (this->textFormatting ? this->text : "[-]" + this->text);
		if (this->effect == EFFECT_SHADOW || this->effect == EFFECT_BORDER)
		{
			qstr tag = (this->effect == EFFECT_SHADOW ? "[s" : "[b");
			if (this->effectColorSet)
			{
				tag += ":" + this->effectColor.hex();
			}
			// The effect tag goes in front of the "[-]" prefix: a shadow with a color and
			// formatting turned off becomes "[s:" + hex + "][-]" + text.
			drawn = tag + "]" + drawn;
		}
		// The offset is passed negated.
		fenro::renderer->drawText(this->font, drawn, this->horzFormatting, this->vertFormatting, drawColor, rect,
			-this->textOffset);
	}
}
