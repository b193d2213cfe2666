#pragma once
// The framework's front: the process entry, the single-instance lock, library start and
// stop, and the two singletons (the render system and the window).

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace kelmwin
{
	class InstanceLock;
}

namespace tovan
{
	class RenderSystem;
	class Window;

	// The one render system; set by createRenderSystem, deleted by destroy.
	extern RenderSystem* renderSystem;
	// The one window; set by createWindow, deleted by destroy.
	extern Window* window;
	// Extensions, with their dot, that a texture name without extension is tried with, in order.
	extern qarray<qstr> textureExtensions;
	// The lock taken by lockSingleInstance; null when none is held.
	extern kelmwin::InstanceLock* singleInstanceMutex;
	// Tag of every framework log line.
	extern const qstr logTag;

	// Runs the application: the start hook with the words, the main loop while a window
	// exists, then the end hook. Returns 0.
	int main(int argc, char** argv);
	// True when this process now holds the lock of that name (the fallback name when it is
	// ""); false, after telling the user, when another process holds it.
	bool lockSingleInstance(const qstr& name, const qstr& fallbackName);
	// Releases the lock taken by lockSingleInstance.
	void unlockSingleInstance();
	// Library start: sends the window layer's log lines into the log (under logTag), logs
	// the platform and fills the texture extensions.
	void init();
	// Creates the render system unless it exists; throws quarn::exception when it cannot.
	void createRenderSystem();
	// Creates the window unless it exists; throws quarn::exception when it cannot.
	void createWindow();
	// Logs which render and window systems are in use and gathers the system information.
	void logActiveSystems();
	// Library stop: destroys and deletes the window and the render system, then leaves the
	// window layer's lines to its own console output again and forgets the display-lost handler.
	void destroy();
	// What the application keeps when the display goes away (the X server ended or cut the
	// program off), after the window layer has said so in one line: called on the main thread
	// inside the failing call of the window system, it must not use the window, the render
	// system or anything that draws, and may end the process; the process ends with code 1 after
	// it. Null for none.
	void setDisplayLostHandler(void (*handler)());
	// A copy of the texture extensions.
	qarray<qstr> getTextureExtensions();
	qstr getWindowSystemName();
	qstr getRenderSystemName();
}

// The application's hooks, supplied by the game and called only by tovan::main.
namespace kelmplayer
{
	// Starts everything; the words of the command line, UTF-8.
	void init(const qarray<qstr>& args);
	// Stops everything.
	void destroy();
}
