/*
 * String constants naming every event type the UI raises, from dataset and object attachment
 * through mouse, keyboard and button input to focus, text, tree node and animation timing.
 * Receivers store and trigger events under these names, so a handler registered under one of them
 * runs only when code triggers that exact string.
 */
#include "tovanui/Event.h"

namespace tovanui
{
	// The four lifecycle names are in past tense; older present-tense spellings such as
	// "RegisterInDataset" are mapped onto them by EventReceiver::_currentEventName with a warning.
	const qstr Event::RegisteredInDataset = "RegisteredInDataset";
	const qstr Event::UnregisteredFromDataset = "UnregisteredFromDataset";
	const qstr Event::AttachedToObject = "AttachedToObject";
	const qstr Event::DetachedFromObject = "DetachedFromObject";
	const qstr Event::MouseDown = "MouseDown";
	const qstr Event::MouseUp = "MouseUp";
	const qstr Event::MouseMove = "MouseMove";
	const qstr Event::MouseScroll = "MouseScroll";
	const qstr Event::MouseCancel = "MouseCancel";
	const qstr Event::Click = "Click";
	const qstr Event::KeyDown = "KeyDown";
	const qstr Event::KeyUp = "KeyUp";
	const qstr Event::ButtonDown = "ButtonDown";
	const qstr Event::ButtonUp = "ButtonUp";
	const qstr Event::ButtonTrigger = "ButtonTrigger";
	const qstr Event::EnabledChanged = "EnabledChanged";
	const qstr Event::Resized = "Resized";
	const qstr Event::FocusGained = "FocusGained";
	const qstr Event::FocusLost = "FocusLost";
	const qstr Event::HoverStarted = "HoverStarted";
	const qstr Event::HoverFinished = "HoverFinished";
	const qstr Event::TextChanged = "TextChanged";
	const qstr Event::TextKeyChanged = "TextKeyChanged";
	const qstr Event::LocalizationChanged = "LocalizationChanged";
	const qstr Event::SubmitEditText = "SubmitEditText";
	const qstr Event::ScrollSkinChanged = "ScrollSkinChanged";
	const qstr Event::SetProgressValue = "SetProgressValue";
	const qstr Event::SelectedChanged = "SelectedChanged";
	const qstr Event::NodeExpanded = "NodeExpanded";
	const qstr Event::NodeCollapsed = "NodeCollapsed";
	// Both older names "OnDelayEnd" and "DelayExpired" are mapped onto this one by the receiver's
	// rename table.
	const qstr Event::AnimationDelayExpired = "AnimationDelayExpired";
	const qstr Event::AnimationExpired = "AnimationExpired";
}
