#pragma once

namespace tovan
{
	// Receives one call per turn of the main loop.
	class UpdateDelegate
	{
	public:
		virtual ~UpdateDelegate() = default;

		// Advances the application by timeDelta seconds; false ends the main loop.
		// The default writes a debug line and returns false.
		virtual bool onUpdate(float timeDelta);
	};
}
