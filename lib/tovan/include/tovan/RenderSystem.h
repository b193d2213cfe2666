#pragma once
// The framework's abstract drawing interface; exactly one exists while the framework runs,
// reached through tovan::renderSystem.

#include <quarn/qstr.h>

namespace tovan
{
	class Window;

	class RenderSystem
	{
	public:
		// Creation options.
		struct Options
		{
			bool depthBuffer = false;

			// The names of the options that are on, joined with ","; "none" when none is.
			qstr toString() const;
		};

		RenderSystem();
		virtual ~RenderSystem();

		// Name of the implementation ("Generic" for the base).
		qstr getName() const { return this->name; }
		bool isCreated() const { return this->created; }

		// Marks the render system created with the options; false when it already was.
		virtual bool create(Options options);
		// Releases what create made; false when it was not created.
		virtual bool destroy();
		// Builds the device for the window.
		virtual void assignWindow(Window* window) = 0;
		// Recovers the device.
		virtual void reset();

		// Clears the whole target to transparent black: its colours and/or its depth.
		virtual void clear(bool useColor, bool depth) = 0;

		// Shows the finished frame (the base asks the window to present it).
		virtual void presentFrame();

		// Follows a change of the window's resolution.
		virtual void _setResolution(int width, int height, bool fullscreen);

	protected:
		qstr name;
		bool created;
		Options options;
	};
}
