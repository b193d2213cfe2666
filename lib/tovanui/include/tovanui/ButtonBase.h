#pragma once
// Button behaviour mixed into a widget beside its object class: hover tracking with
// "HoverStarted" and "HoverFinished", and a press and release of an allowed mouse key or
// controller button turned into a completed click. It draws nothing and fires no press
// events; the widget routes its update and input handlers through these bodies.

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovan/InputTypes.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Dataset;
	class Object;

	class ButtonBase
	{
	public:
		ButtonBase();
		// Copies the two flags; the copy finds its own object part on first use.
		ButtonBase(const ButtonBase& other);
		virtual ButtonBase* clone() = 0;
		virtual ~ButtonBase();

		// Answered by the widget from its object part.
		virtual qstr getName() const = 0;
		// Whether the GUI cursor lies inside the object by the object's own hit test.
		virtual bool isCursorInside() = 0;
		virtual int getFocusIndex() const = 0;
		virtual Object* getParent() const = 0;
		virtual Dataset* getDataset() const = 0;
		// The mix-in holds no properties.
		virtual qstr getProperty(const qstr& name);
		virtual bool setProperty(const qstr& name, const qstr& value);
		// The event receiver's triggers, answered by the widget's receiver.
		virtual bool triggerEvent(const qstr& type, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string) = 0;
		virtual bool triggerEvent(const qstr& type, tovan::Key keyCode) = 0;
		// Refreshes the hover state.
		virtual void update(float timeDelta);
		// The object that counts as hovered: the focused object's match by focus index, else
		// the topmost object under the cursor (computed once per frame per tree).
		virtual Object* _findHoverObject();
		// True when an allowed key pressed the hovered button.
		virtual bool onMouseDown(tovan::Key keyCode);
		// True when an allowed key's release completed a click; pushed is cleared.
		virtual bool onMouseUp(tovan::Key keyCode);
		virtual void onMouseCancel(tovan::Key keyCode);
		// Refreshes the hover state and never takes the move.
		virtual bool onMouseMove();
		// As onMouseDown and onMouseUp, for the controller buttons.
		virtual bool onButtonDown(int buttonCode);
		virtual bool onButtonUp(int buttonCode);
		virtual bool _checkHover();

		// A mouse key's release with the button events: "MouseUp" while hovered, then "Click"
		// on a completed click. True when the click completed or a handler took "MouseUp";
		// clicked receives whether the click completed.
		bool _releaseWithEvents(tovan::Key keyCode, bool& clicked);
		// A controller button's press with "ButtonDown"; true when it pressed the button.
		bool _pressButtonWithEvent(int buttonCode);
		// A controller button's release with "ButtonUp" while hovered, then "ButtonTrigger"
		// on a completed press; true as for the mouse.
		bool _releaseButtonWithEvents(int buttonCode);

		// Recomputes hovered (a disabled object or ancestor drops hover and push) and fires
		// "HoverStarted" or "HoverFinished" on a change.
		void _updateHover();

		bool isHovered() const { return this->hovered; }
		bool isPushed() const { return this->pushed; }

		static qarray<tovan::Key> getAllowedKeys() { return allowedKeys; }
		// Replaces the mouse keys that press buttons.
		static void setAllowedKeys(const qarray<tovan::Key>& keys) { allowedKeys = keys; }
		static qarray<int> getAllowedButtons() { return allowedButtons; }
		// Replaces the controller buttons that press buttons.
		static void setAllowedButtons(const qarray<int>& buttons) { allowedButtons = buttons; }

	protected:
		bool hovered;
		bool pushed;

		// The object part of the same widget; null for a mix-in without one.
		Object* _getOwner();

		static qarray<tovan::Key> allowedKeys;
		static qarray<int> allowedButtons;

	private:
		Object* owner;
		bool ownerSearched;

		// The press and release steps shared by mouse keys and controller buttons.
		bool _press(bool allowed);
		bool _release(bool allowed);
	};
}
