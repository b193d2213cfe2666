#pragma once
// Plays one dialog at a time. A dialog is a chapter's "dialogs/<name>.dlg" script, run in
// the global table _dlg, whose main() either offers replies, hands over a sequence of steps
// (spoken lines, Lua calls, Lua code) or stops the dialog. The session performs one step per
// frame; a line waits as long as the interface's "ui.displayDialog" says, and the end of a
// sequence calls main() again. The presentation is the interface's: the manager only calls
// the four dialog hooks of the user-interface object. _dlg._sequence mirrors the queue as
// text for the interface's scripts.
//
// A script failure inside the dialog (its file, main(), a reply's code, a code step) ends the
// dialog and shows the scripting-error screen, so the next dialog starts cleanly. Misuse
// (a reply during a sequence, a sequence during replies ...) throws quarn::exception.
// Main thread only.

#include <memory>
#include <vector>

#include <lua.hpp>

#include <quarn/qarray.h>
#include <quarn/qdeque.h>
#include <quarn/qstr.h>

namespace DialogManager
{
	// One step of a sequence; performed once, then deleted.
	class DialogItem
	{
	public:
		DialogItem() = default;
		// Releases the kept text form.
		virtual ~DialogItem();
		DialogItem(const DialogItem&) = delete;
		DialogItem& operator=(const DialogItem&) = delete;
		virtual void perform() = 0;
		// Pushes the step's one-line text form (what _dlg._sequence shows).
		virtual void pushText(lua_State* L) = 0;
		// The same, made once and kept in the registry: the queue is mirrored after every step.
		void pushKeptText(lua_State* L);

	private:
		int textRef = LUA_NOREF;
	};

	// A spoken line: shown through the interface, which answers how long it stays.
	class DialogItem_Talk : public DialogItem
	{
	public:
		DialogItem_Talk(const qstr& speaker, const qstr& text) : speaker(speaker), text(text) { }
		void perform() override;
		void pushText(lua_State* L) override;
		qstr speaker;
		qstr text;
	};

	// Lua code run in _dlg.
	class DialogItem_ExecuteString : public DialogItem
	{
	public:
		explicit DialogItem_ExecuteString(const qstr& code) : code(code) { }
		void perform() override;
		void pushText(lua_State* L) override;
		qstr code;
	};

	// A Lua function called with arguments, all held as registry references, which the item
	// owns and releases.
	class DialogItem_Execute : public DialogItem
	{
	public:
		explicit DialogItem_Execute(int functionRef) : functionRef(functionRef) { }
		~DialogItem_Execute() override;
		void perform() override;
		void pushText(lua_State* L) override;
		int functionRef;
		qarray<int> argumentRefs;
	};

	// Ends the sequence: the queue is emptied and main() decides what follows.
	class DialogItem_EndSequence : public DialogItem
	{
	public:
		void perform() override;
		void pushText(lua_State* L) override;
	};

	struct Reply
	{
		// What the player is shown.
		qstr text;
		// Lua code run in _dlg when the reply is chosen.
		qstr call;
	};

	using ItemList = std::vector<std::unique_ptr<DialogItem>>;

	// A dialog runs.
	extern bool active;
	// The replies offered, in the order added; never set together with queued items.
	extern qarray<Reply> replies;
	// The steps of the current sequence, the next at the front.
	extern qdeque<std::unique_ptr<DialogItem>> items;
	// Seconds before the next step may be performed.
	extern float stepDelay;
	// Set while steps are skipped: lines are then not shown.
	extern bool skipping;

	// Runs the dialog file of the active scene's chapter and its main(); nothing when a
	// dialog is active. Without an active scene it throws and changes nothing.
	void start(const qstr& name);
	// Ends the active dialog; nothing when none is active.
	void stop();
	void addReply(const qstr& text, const qstr& call);
	// Takes the steps over, adds the end of the sequence and performs the first step at once.
	void sequence(ItemList steps);
	// Runs the chosen reply's code (index from 0), then main() unless the code set something.
	void chooseReply(int index);
	// Performs queued steps at once, lines unseen, until fewer than count lines are queued;
	// a count of 0 or less performs them all (and whatever main() queues meanwhile).
	void skipSequence(int count);
	// The frame step: at most one step once the delay has run out.
	void update(float seconds);
	// Performs the next step at once (cuts a line short).
	void performNext();
	void clearItems();
	// The first step, removed; an empty queue throws the container index error.
	std::unique_ptr<DialogItem> popItem();
	// Rebuilds _dlg._sequence when _dlg is a table.
	void syncSequence();
	// Runs main() and presents the replies it set.
	void callMain();
	bool isActive();
	int getNumReplies();
	// "data/chapters/<active chapter>/dialogs/<name>.dlg".
	qstr makePath(const qstr& name);
}
