#pragma once
// Destruction of objects from inside the GUI event flow: an event queued on a dataset's
// callback queue that destroys its object when the queue runs, and the record its owner
// keeps of it.

#include <quarn/qstr.h>
#include <tovanui/Event.h>

namespace tovanui
{
	class BaseObject;
	class Dataset;
	class Object;
}

// Destroys the object of its event arguments and its whole subtree through the object's
// dataset; the active scene's root, the engine's viewport and the user-interface root are
// refused. Failures are logged as warnings (and shown on the error screen in debug mode),
// never thrown.
class ObjectDestructorEvent : public tovanui::Event
{
public:
	ObjectDestructorEvent* clone() override;
	// Touches nothing of the event after the destruction: its owner, inside the destroyed
	// subtree, deletes it meanwhile.
	void execute(tovanui::EventArgs* args) override;

	// Why the object must not be destroyed, as "<who> trying to destroy ... object, operation
	// not allowed!"; the empty text when it may go.
	static qstr getRefusal(const tovanui::BaseObject* object, const qstr& who = "ObjectDestructor");
	// Throws quarn::exception with the refusal when the object is one of the engine's roots.
	static void checkDestroyable(const tovanui::BaseObject* object, const qstr& who = "ObjectDestructor");
};

// An ObjectDestructorEvent its owner has queued. Going away (or cancelled) it removes every
// queued entry of the event from the dataset it was queued on, then deletes the event, so
// an owner destroyed by its own event, or earlier, leaves nothing behind in the queue.
class PendingDestruction
{
public:
	PendingDestruction() = default;
	~PendingDestruction();
	PendingDestruction(const PendingDestruction&) = delete;
	PendingDestruction& operator=(const PendingDestruction&) = delete;

	// Queues the destruction of the object on its dataset's callback queue; false, with
	// nothing queued, when one is queued already or the object has no dataset.
	bool queue(tovanui::Object* object);
	bool isQueued() const { return this->event != nullptr; }
	void cancel();

private:
	ObjectDestructorEvent* event = nullptr;
	tovanui::Dataset* dataset = nullptr;
};
