#include "tovan/RenderSystem.h"

#include <quarn/qlog.h>

#include "tovan/Window.h"
#include "tovan/tovanMain.h"

namespace tovan
{
	qstr RenderSystem::Options::toString() const
	{
		return (this->depthBuffer ? "depth-buffer" : "none");
	}

	RenderSystem::RenderSystem() : name("Generic"), created(false)
	{
	}

	RenderSystem::~RenderSystem()
	{
	}

	bool RenderSystem::create(Options options)
	{
		if (this->created)
		{
			return false;
		}
		qlog::writef(logTag, "Creating rendersystem: '%s' (options: %s)", this->name.c_str(), options.toString().c_str());
		this->options = options;
		this->created = true;
		return true;
	}

	bool RenderSystem::destroy()
	{
		if (!this->created)
		{
			return false;
		}
		qlog::writef(logTag, "Destroying rendersystem '%s'.", this->name.c_str());
		this->created = false;
		return true;
	}

	void RenderSystem::reset()
	{
		qlog::write(logTag, "Resetting rendersystem.");
	}

	void RenderSystem::presentFrame()
	{
		if (window != nullptr)
		{
			window->presentFrame();
		}
	}

	void RenderSystem::_setResolution(int, int, bool)
	{
		qlog::warnf(logTag, "Changing resolutions is not implemented in render system '%s'!", this->name.c_str());
	}
}
