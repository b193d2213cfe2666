#pragma once

#include <quarn/qarray.h>
#include <tovan/InputTypes.h>

namespace tovanui
{
	// Button behaviour mixed into widgets. Holds the library-wide lists of the mouse keys
	// and controller buttons that press a button.
	class ButtonBase
	{
	public:
		virtual ~ButtonBase() = default;

		static qarray<tovan::Key> getAllowedKeys() { return allowedKeys; }
		// Replaces the mouse keys that press buttons.
		static void setAllowedKeys(const qarray<tovan::Key>& keys) { allowedKeys = keys; }
		static qarray<int> getAllowedButtons() { return allowedButtons; }
		// Replaces the controller buttons that press buttons.
		static void setAllowedButtons(const qarray<int>& buttons) { allowedButtons = buttons; }

	protected:
		static qarray<tovan::Key> allowedKeys;
		static qarray<int> allowedButtons;
	};
}
