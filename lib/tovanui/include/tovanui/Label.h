#pragma once
// The plain text object: an object with a label base.

#include "tovanui/LabelBase.h"
#include "tovanui/Object.h"
#include "tovanui/WithMixIn.h"

namespace tovanui
{
	class Label : public WithMixIn<Object, LabelBase>
	{
	public:
		// The text starts as "Label: " and the name.
		Label(const qstr& name);
		Label(const Label& other) = default;
		~Label() override;

		static Object* createInstance(const qstr& name);

		Label* clone() override;
		qstr getClassName() const override;
		// The text follows the language of its key.
		void notifyEvent(const qstr& type, EventArgs* args) override;
		// The object's table, then the label base's.
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		// The object's properties, then the label base's.
		qstr getProperty(const qstr& name) override;
		bool setProperty(const qstr& name, const qstr& value) override;
		// Background and text over the drawing rectangle, at half alpha while disabled with
		// use_disabled_alpha.
		void draw() override;
	};
}
