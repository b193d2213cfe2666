#pragma once
// An image button that also carries a text drawn over its images, with text colours of its
// own for the hovered, pushed and disabled states.

#include "tovanui/ImageButton.h"
#include "tovanui/LabelBase.h"
#include "tovanui/WithMixIn.h"

namespace tovanui
{
	class TextImageButton : public WithMixIn<ImageButton, LabelBase>
	{
	public:
		// The text starts as "TextImageButton: " and the name.
		TextImageButton(const qstr& name);
		TextImageButton(const TextImageButton& other) = default;
		~TextImageButton() override;

		static Object* createInstance(const qstr& name);

		TextImageButton* clone() override;
		qstr getClassName() const override;
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// The label base's table, the image button's, then the three state colours.
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// The state colours, then the image button's, then the label base's.
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// The image button, then background and text in the state's colours; the stored
		// colours are left as they were.
		void draw() override;

	protected:
		// Each takes effect in drawing once its property has been written.
		tovan::Color hoverTextColor;
		bool hoverTextColorSet;
		tovan::Color pushedTextColor;
		bool pushedTextColorSet;
		tovan::Color disabledTextColor;
		bool disabledTextColorSet;
	};
}
