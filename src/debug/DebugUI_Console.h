#pragma once
// The Lua console of debug mode: a panel sliding down from the top with the log as it is
// written (each tag in a colour of its own) and an input line whose text runs in the active
// scene's environment, as an expression whose value is shown coloured by type, or as a
// statement. Entered lines are kept in "console.txt" in the user folder and recalled with
// Up and Down.
//
// The log hook runs on any thread that logs, inside the log's lock: it only queues the line
// under the console's own lock, which is never held while anything logs.

#include <atomic>
#include <mutex>

#include <quarn/qarray.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class EventArgs;
	class Object;
}

class DebugUI;

class DebugUI_Console
{
public:
	explicit DebugUI_Console(DebugUI* owner);
	~DebugUI_Console();
	DebugUI_Console(const DebugUI_Console&) = delete;
	DebugUI_Console& operator=(const DebugUI_Console&) = delete;

	// The panel's name; its parts are named from it.
	static const char* const objectName;
	// The one console, for the log hook; null while there is none.
	static DebugUI_Console* instance;

	// The log's callback: queues every line but warnings and debug lines of tags other than
	// "scripting", as "[tag] message", then hands the line to the callback it replaced.
	static void logHook(const qstr& tag, const qstr& message);
	// Makes the hook the log's callback, keeping the one it replaces; and the reverse.
	static void installLogHook();
	static void removeLogHook();

	// The frame, in debug mode: queued lines into the view, the submitted line evaluated,
	// the view kept at its end while the panel moves.
	void update(float timeDelta);
	void show();
	void hide();
	// The panel exists (also while it closes).
	static bool isShown();
	// Up (-1) and Down (+1): the input takes the previous or next entered line.
	void stepHistory(int direction);
	// Enter or "Execute": echoes the line, records it and runs it in the next frame.
	void onSubmit(tovanui::EventArgs* args);

	// The view's line limit: 40 for the mobile idiom, else 100.
	static int getLineLimit();
	// The line with its tag coloured when it is a log line "[tag] text".
	static qstr colorLogLine(const qstr& line);
	// The history file's path.
	static qstr getHistoryPath();

	// Queued lines, oldest first (a copy, taken under the lock).
	qarray<qstr> getPendingLines();

	bool historyLoaded = false;
	qstr command;
	qarray<qstr> lines;
	qarray<qstr> history;
	qarray<qstr> recallRing;
	int lastDirection = 0;
	float scrollCountdown = 0.0f;

protected:
	void appendLine(const qstr& line);
	void refreshLog();
	void queueLine(const qstr& line);
	void evaluateCommand();
	void loadHistory();
	// The scroll area at the end of the log.
	void scrollToEnd();
	tovanui::Object* getPart(const char* suffix) const;

	DebugUI* owner = nullptr;
	// Lines waiting for the view, guarded by pendingLock; never longer than pendingLimit.
	qarray<qstr> pendingLines;
	std::mutex pendingLock;
	std::atomic<int> pendingLimit{ 100 };
	// The log's callback before the hook; lines go on to it.
	static std::atomic<void (*)(const qstr&, const qstr&)> chainedCallback;
};
