/*
 * Makes a toggle button that acts as one option of a group formed by the OptionButton siblings
 * under the same parent. Turning one on switches the others off; turnOff leaves the state as it is
 * and only logs a debug message. option_count reports the size of the group.
 */
#include "tovanui/OptionButton.h"

#include <quarn/qlog.h>

#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	OptionButton::OptionButton(const qstr& name) : ToggleButton(name)
	{
	}

	OptionButton::~OptionButton()
	{
	}

	Object* OptionButton::createInstance(const qstr& name)
	{
		return new OptionButton(name);
	}

	OptionButton* OptionButton::clone()
	{
		return new OptionButton(*this);
	}

	qstr OptionButton::getClassName() const
	{
		return "OptionButton";
	}

	qstr OptionButton::getProperty(const qstr& name)
	{
		if (name == "option_count")
		{
			int count = 0;
			if (this->parent != nullptr)
			{
				for (Object* sibling : this->parent->getChildObjects())
				{
					// Counts siblings of any OptionButton class, this button included; with no
					// parent the count is 0.
					if (dynamic_cast<OptionButton*>(sibling) != nullptr)
					{
						++count;
					}
				}
			}
			return qstr(count);
		}
		return ToggleButton::getProperty(name);
	}

	void OptionButton::turnOn()
	{
		if (this->parent != nullptr)
		{
			for (Object* sibling : this->parent->getChildObjects())
			{
				OptionButton* option = dynamic_cast<OptionButton*>(sibling);
				if (option != nullptr && option != this)
				{
					// The flag is written directly, because turnOff on a sibling would refuse.
					option->toggled = false;
				}
			}
		}
		this->toggled = true;
	}

	void OptionButton::turnOff()
	{
		qlog::debugf(logTag, "Turning off option button '%s' manually is forbidden.", this->name.c_str());
	}
}
