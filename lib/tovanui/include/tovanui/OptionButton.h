#pragma once
// A toggle button that is exclusive among its siblings: turning it on turns the other
// option buttons of its parent off, and it cannot be turned off by hand.

#include "tovanui/ToggleButton.h"

namespace tovanui
{
	class OptionButton : public ToggleButton
	{
	public:
		OptionButton(const qstr& name);
		OptionButton(const OptionButton& other) = default;
		~OptionButton() override;

		static Object* createInstance(const qstr& name);

		OptionButton* clone() override;
		qstr getClassName() const override;
		// Also "option_count": the option buttons among the parent's children ("0" without one).
		qstr getProperty(const qstr& name) override;
		// Turns the sibling option buttons off (their fields only: no turnOff, no event).
		void turnOn() override;
		// Refused with a debug line.
		void turnOff() override;
	};
}
