#pragma once
// The kinds of input the window reports to its delegates.

namespace tovan
{
	enum class MouseEventType
	{
		DOWN = 0,
		UP = 1,
		CANCEL = 2,
		MOVE = 3,
		SCROLL = 4
	};

	// Also used for controller buttons.
	enum class KeyEventType
	{
		DOWN = 0,
		UP = 1
	};

	enum class MouseButton
	{
		NONE = 0,
		LEFT = 1,
		RIGHT = 2,
		// Sent for a two-finger tap.
		TWO_FINGER_TAP = 7
	};

	// Windows virtual-key codes, passed through unchanged; 0 means no key.
	typedef int Key;
}
