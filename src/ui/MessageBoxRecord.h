#pragma once
// One in-game message box, queued or shown: its type, priority and parameters as the script
// gave them, and the root of its objects while it is on screen. Parameters whose value is a
// script value other than a string or number hold "$lua_ref:<n>", a registry reference the
// record owns.

#include <quarn/qmap.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class Object;
}

class MessageBoxRecord
{
public:
	// The priority comes from the parameter "priority" ("%d"; 0 when absent or unreadable).
	MessageBoxRecord(const qstr& type, const qmap<qstr, qstr>& params);
	// A copy takes references of its own and starts without objects.
	MessageBoxRecord(const MessageBoxRecord& other);
	MessageBoxRecord& operator=(const MessageBoxRecord&) = delete;
	// Destroys the box's objects when it still has them and releases its references.
	~MessageBoxRecord();

	// Builds the box (by the scripts' ui.createMessageBox, else the built-in layout) under the
	// user-interface root, makes every Click handler in it dismiss the box and fades it in.
	void activate();
	// Fades the box out behind a click blocker; its objects are destroyed a second later.
	void close();
	// Calls ui.createMessageBox(root, type, params); a failure goes to the error screen, and
	// a box left empty gets the built-in layout with an error text.
	void callCreateFunction();
	// A framed text and a row of buttons, one per "<caption>_button" parameter in key order.
	void buildDefaultBox();
	// "key: value, ..." in key order; referenced values show as "key: <type name>".
	qstr getParamsText();

	qstr type;
	int priority = 0;
	qmap<qstr, qstr> params;
	// The root of the shown box; null before and after. Owned by the user-interface dataset.
	tovanui::Object* object = nullptr;

	// The registry reference a "$lua_ref:<n>" value names; false for other values.
	static bool parseReference(const qstr& value, int& ref);

protected:
	// The root's name, to find out whether the dataset still holds it.
	qstr objectName;

	// The root when the user-interface dataset still holds it under its name, else null.
	tovanui::Object* _liveObject() const;
};
