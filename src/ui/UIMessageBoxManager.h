#pragma once
// The queue of in-game message boxes, a base of the user-interface object: boxes wait by
// priority (arrival order within one), show one at a time over the whole interface, and a
// higher one pre-empts the shown box, which returns later. The game is paused while a run of
// boxes is on screen, unless it already was. Main thread only.

#include <quarn/qarray.h>
#include <quarn/qmap.h>
#include <quarn/qstr.h>

class MessageBoxRecord;

class UIMessageBoxManager
{
public:
	UIMessageBoxManager() = default;
	// Deletes the waiting and the shown records.
	virtual ~UIMessageBoxManager();
	UIMessageBoxManager(const UIMessageBoxManager&) = delete;
	UIMessageBoxManager& operator=(const UIMessageBoxManager&) = delete;

	// Resets the state and registers the script function ui.__dismissMessageBox.
	void init();
	void queueMessageBox(const qstr& type, qmap<qstr, qstr> params);
	// Shows the first waiting box when none is shown, unless a transition or a loading screen
	// runs while the game is not paused. Pauses the game when a run of boxes begins.
	void update();
	// The shown box's type, "nil" when none.
	qstr getActiveMessageBoxType();
	// Boxes of the type, the shown one included; the empty type counts every box.
	int getNumQueuedMessageBoxTypes(const qstr& type);
	// Closes the shown box; the end of a run unpauses the game when the run paused it.
	void cancelActiveMessageBox();
	// Closes the shown box and drops every waiting one.
	void clearQueuedMessageBoxes();

	// The game's pause and the session's transition and loading state, as the boxes see them.
	virtual bool isGamePaused();
	virtual void setGamePaused(bool value);
	virtual bool isTransitionOrLoadingActive();

	// Whether the game was paused when the current run of boxes began.
	bool wasPaused = false;
	// Waiting boxes, highest priority first; owned.
	qarray<MessageBoxRecord*> queue;
	// The shown box; owned; null when none.
	MessageBoxRecord* active = nullptr;
	// Boxes of the current run when the last one was shown; 0 while no run is in progress.
	int runCount = 0;

protected:
	// Sorts the queue and lets a higher box pre-empt the shown one.
	void _updateQueue();
	void _sortQueue();
};
