#pragma once
// The handlers scripts attach to GUI objects: a code text, run in a scene's namespace or
// globally, or a Lua function with arguments, both kept in the interpreter's registry. A
// failure never leaves them: it is shown on the scripting-error screen.

#include <lua.hpp>

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovanui/Event.h>

class Scene;

namespace LuaInterface
{
	class LuaCallbackEvent : public tovanui::Event
	{
	public:
		// A null scene runs the code globally (objects of the user-interface dataset).
		LuaCallbackEvent(const qstr& code, Scene* scene);

		LuaCallbackEvent* clone() override;
		// Every "%s" of the code becomes the firing object's name as a Lua string literal.
		void execute(tovanui::EventArgs* args) override;

		qstr code;
		// Not owned.
		Scene* scene;
	};

	class LuaFunctionCallbackEvent : public tovanui::Event
	{
	public:
		// Takes ownership of the registry references (-1: none).
		LuaFunctionCallbackEvent(int functionRef, const qarray<int>& argumentRefs);
		// Releases the references; the interpreter must still exist.
		~LuaFunctionCallbackEvent() override;
		LuaFunctionCallbackEvent(const LuaFunctionCallbackEvent&) = delete;
		LuaFunctionCallbackEvent& operator=(const LuaFunctionCallbackEvent&) = delete;

		// A copy with references of its own to the same function and arguments, so either may
		// outlive the other; the code texts are not copied.
		LuaFunctionCallbackEvent* clone() override;
		// Runs the code before, calls the function with the arguments (not the event's
		// record), then runs the code after.
		void execute(tovanui::EventArgs* args) override;

		// Run through the user-interface object before and after the call when not empty.
		qstr codeBefore;
		qstr codeAfter;
		int functionRef;
		qarray<int> argumentRefs;
	};

	// On the interface's scripting-error screen; in the log while there is no interface.
	void showScriptingError(const qstr& message);
	// A new registry reference to the value the reference names (nil gives -1).
	int copyReference(int ref);
	// Releases the references held as a function and its arguments (-1: none); nothing once
	// the interpreter is gone.
	void releaseReferences(int functionRef, const qarray<int>& argumentRefs);
	// Calls the referenced function with the referenced arguments under debug.traceback,
	// expecting no results; false with the interpreter's message when it fails. The stack is
	// left as it was.
	bool callReferences(lua_State* L, int functionRef, const qarray<int>& argumentRefs, qstr& failure);
}
