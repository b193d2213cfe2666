#pragma once

namespace tovan
{
	// Receives game controller events. Each default writes a debug line and does nothing.
	class ControllerDelegate
	{
	public:
		virtual ~ControllerDelegate() = default;

		virtual void onButtonDown(int button);
		virtual void onButtonUp(int button);
		virtual void onControllerAxisChange(int axis, float value);
	};
}
