#pragma once
// An action attached to a name on a receiver, run when that name is triggered; and the
// names of the events the library and its widgets fire.

#include <quarn/qstr.h>

#include "tovanui/Cloneable.h"

namespace tovanui
{
	class EventArgs;

	class Event : public Cloneable
	{
	public:
		Event* clone() override = 0;
		// Runs the event's action with the record of the trigger.
		virtual void execute(EventArgs* args) = 0;

		static const qstr RegisteredInDataset;
		static const qstr UnregisteredFromDataset;
		static const qstr AttachedToObject;
		static const qstr DetachedFromObject;
		static const qstr MouseDown;
		static const qstr MouseUp;
		static const qstr MouseMove;
		static const qstr MouseScroll;
		static const qstr MouseCancel;
		static const qstr Click;
		static const qstr KeyDown;
		static const qstr KeyUp;
		static const qstr ButtonDown;
		static const qstr ButtonUp;
		static const qstr ButtonTrigger;
		static const qstr EnabledChanged;
		static const qstr Resized;
		static const qstr FocusGained;
		static const qstr FocusLost;
		static const qstr HoverStarted;
		static const qstr HoverFinished;
		static const qstr TextChanged;
		static const qstr TextKeyChanged;
		static const qstr LocalizationChanged;
		static const qstr SubmitEditText;
		static const qstr ScrollSkinChanged;
		static const qstr SetProgressValue;
		static const qstr SelectedChanged;
		static const qstr NodeExpanded;
		static const qstr NodeCollapsed;
		static const qstr AnimationDelayExpired;
		static const qstr AnimationExpired;
	};
}
