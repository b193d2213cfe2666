#pragma once
// The text mixed into widgets beside their object class: a text or a key into the
// dataset's localised texts, a font "name[:scale]", colours, formatting, a shadow or
// border effect and a background, drawn through the text renderer.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <fenro/Formatting.h>
#include <tovan/Color.h>
#include <tovan/InputTypes.h>
#include <vekta/Rectangle.h>
#include <vekta/Vector2.h>

#include "tovanui/PropertyDescription.h"

namespace tovanui
{
	class Dataset;
	class EventArgs;

	class LabelBase
	{
	public:
		enum Effect
		{
			EFFECT_NONE = 0,
			EFFECT_SHADOW = 1,
			EFFECT_BORDER = 2
		};

		LabelBase();
		LabelBase(const LabelBase& other) = default;
		virtual LabelBase* clone() = 0;
		virtual ~LabelBase();

		// Stores the text and forgets the key; "TextChanged" when the text differs.
		virtual void setText(const qstr& value);
		virtual Dataset* getDataset() const = 0;
		// The label base's table.
		virtual qarray<PropertyDescription> getPropertyDescriptions() const;
		// "LocalizationChanged" re-reads the text of the key; "RegisteredInDataset" reads the
		// text of a key set before the label had a dataset.
		virtual void notifyEvent(const qstr& type, EventArgs* args);
		// The event receiver's triggers, answered by the widget's receiver.
		virtual bool triggerEvent(const qstr& type, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode) = 0;

		// The label base's properties; "" for a name it does not hold.
		qstr getProperty(const qstr& name);
		// True when handled; false for a name it does not hold and for refused words (with a
		// warning). Malformed colour or vector text raises and keeps the field.
		bool setProperty(const qstr& name, const qstr& value);

		// Takes the dataset's (composite) text of the key through setText, then keeps the
		// key; "TextKeyChanged" when the key differs. Without a dataset only the key is kept.
		void setTextKey(const qstr& key);
		// False, changing nothing, when the key is the stored one; else setTextKey and true.
		bool trySetTextKey(const qstr& key);

		qstr getText() const { return this->text; }
		qstr getTextKey() const { return this->textKey; }
		qstr getFont() const { return this->font; }
		void setFont(const qstr& value) { this->font = value; }
		bool isTextFormatting() const { return this->textFormatting; }
		void setTextFormatting(bool value) { this->textFormatting = value; }
		tovan::Color getTextColor() const { return this->textColor; }
		void setTextColor(const tovan::Color& value) { this->textColor = value; }
		vekta::Vector2 getTextOffset() const { return this->textOffset; }
		void setTextOffset(const vekta::Vector2& value) { this->textOffset = value; }
		fenro::Horizontal getHorzFormatting() const { return this->horzFormatting; }
		void setHorzFormatting(fenro::Horizontal value) { this->horzFormatting = value; }
		fenro::Vertical getVertFormatting() const { return this->vertFormatting; }
		void setVertFormatting(fenro::Vertical value) { this->vertFormatting = value; }
		Effect getEffect() const { return this->effect; }
		void setEffect(Effect value) { this->effect = value; }
		tovan::Color getBackgroundColor() const { return this->backgroundColor; }
		void setBackgroundColor(const tovan::Color& value) { this->backgroundColor = value; }
		bool isBackgroundBorder() const { return this->backgroundBorder; }
		void setBackgroundBorder(bool value) { this->backgroundBorder = value; }

		// A filled rectangle in the background colour (nothing at alpha 0) and, with the
		// border on, its outline in the colour's red, green and blue at the background's alpha.
		void _drawLabelBackground(const vekta::Rectangle& rect, const tovan::Color& color, const tovan::Color& background);
		// The text in the text colour times the colour, with the effect's markup in front.
		void _drawLabel(const vekta::Rectangle& rect, const tovan::Color& color);

	protected:
		qstr text;
		qstr textKey;
		qstr font;
		bool textFormatting;
		tovan::Color textColor;
		vekta::Vector2 textOffset;
		fenro::Horizontal horzFormatting;
		fenro::Vertical vertFormatting;
		Effect effect;
		bool effectColorSet;
		tovan::Color effectColor;
		tovan::Color backgroundColor;
		bool backgroundBorder;

		// Parses "word[:RRGGBB[AA]]"; false, with a warning, for a refused word or colour.
		bool _setEffect(const qstr& value);
	};
}
