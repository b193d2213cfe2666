#include "tovan/tovanMain.h"

#include <string>

#include <kelmwin/InstanceLock.h>
#include <kelmwin/Log.h>
#include <kelmwin/Video.h>
#include <quarn/exception.h>
#include <quarn/qlog.h>

#include "RenderSystemFactory.h"
#include "tovan/MessageBox.h"
#include "tovan/RenderSystem.h"
#include "tovan/SystemInfo.h"
#include "tovan/Win32_Window.h"

namespace tovan
{
	RenderSystem* renderSystem = nullptr;
	Window* window = nullptr;
	qarray<qstr> textureExtensions;
	kelmwin::InstanceLock* singleInstanceMutex = nullptr;
	const qstr logTag = "tovan";

	// Source and lines that these errors have always reported; log readers search for them.
	static const char* const frontSource = "src/tovan";
	static const int renderSystemErrorLine = 243;
	static const int windowErrorLine = 299;

	bool lockSingleInstance(const qstr& name, const qstr& fallbackName)
	{
		qstr lockName = (name != "" ? name : fallbackName);
		lockName = lockName.replaced("\\", "/");
		unlockSingleInstance();
		kelmwin::InstanceLock* lock = new kelmwin::InstanceLock();
		std::string error;
		kelmwin::InstanceLock::Result result = lock->acquire(lockName, &error);
		if (result == kelmwin::InstanceLock::Result::AlreadyHeld)
		{
			delete lock;
			// Logged as well: without a display or in a test the box itself may show nothing.
			qstr text = "Cannot launch '" + lockName + "', already running!";
			qlog::warn(logTag, text);
			showMessageBox("Warning", text, OK, WARNING);
			return false;
		}
		if (result == kelmwin::InstanceLock::Result::Failed)
		{
			// Without a usable lock file the game still runs; it only loses the guard.
			qlog::warnf(logTag, "Could not take the single-instance lock '%s': %s", lockName.c_str(), error.c_str());
			delete lock;
			return true;
		}
		singleInstanceMutex = lock;
		return true;
	}

	void unlockSingleInstance()
	{
		if (singleInstanceMutex != nullptr)
		{
			delete singleInstanceMutex;
			singleInstanceMutex = nullptr;
		}
	}

	// The window layer's lines, in the framework's log at their own level: without it they
	// reach only the console, never the log file a player sends in.
	static void logWindowLine(kelmwin::LogLevel level, const std::string& text)
	{
		switch (level)
		{
		case kelmwin::LogLevel::Error:
			qlog::error(logTag, text);
			break;
		case kelmwin::LogLevel::Warning:
			qlog::warn(logTag, text);
			break;
		case kelmwin::LogLevel::Debug:
			qlog::debug(logTag, text);
			break;
		}
	}

	void init()
	{
		kelmwin::setLogSink(&logWindowLine);
		qlog::writef(logTag, "Initializing TOVAN. (Platform: %s %s (%d bit))", "Linux", getPlatformArchitecture().c_str(), getPlatformBits());
		textureExtensions.push_back(".jpt");
		textureExtensions.push_back(".png");
		textureExtensions.push_back(".jpg");
	}

	void createRenderSystem()
	{
		if (renderSystem == nullptr)
		{
			renderSystem = newRenderSystem();
			if (renderSystem == nullptr)
			{
				throw quarn::exception("Could not create given rendersystem!", frontSource, renderSystemErrorLine);
			}
		}
	}

	void createWindow()
	{
		if (window == nullptr)
		{
			window = new Win32_Window();
			if (window == nullptr)
			{
				throw quarn::exception("Could not create given windowsystem!", frontSource, windowErrorLine);
			}
		}
	}

	void logActiveSystems()
	{
		qlog::writef(logTag, "Using: %s, %s", getRenderSystemName().c_str(), getWindowSystemName().c_str());
		getSystemInfo();
	}

	static void destroySystems()
	{
		if (renderSystem == nullptr && window == nullptr)
		{
			return;
		}
		qlog::write(logTag, "Destroying TOVAN.");
		if (window != nullptr)
		{
			window->prepareDestroy();
		}
		if (window != nullptr && renderSystem != nullptr)
		{
			renderSystem->destroy();
			window->destroy();
		}
		if (window != nullptr)
		{
			delete window;
			window = nullptr;
		}
		if (renderSystem != nullptr)
		{
			delete renderSystem;
			renderSystem = nullptr;
		}
	}

	void destroy()
	{
		destroySystems();
		// What the application kept is gone with its systems.
		kelmwin::setDisplayLostHandler(nullptr);
		// Last, as destroying the window may still report lines.
		kelmwin::setLogSink(nullptr);
	}

	void setDisplayLostHandler(void (*handler)())
	{
		kelmwin::setDisplayLostHandler(handler);
	}

	qarray<qstr> getTextureExtensions()
	{
		return textureExtensions;
	}

	qstr getWindowSystemName()
	{
		return (window != nullptr ? window->getName() : qstr(""));
	}

	qstr getRenderSystemName()
	{
		return (renderSystem != nullptr ? renderSystem->getName() : qstr(""));
	}
}
