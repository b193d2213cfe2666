// The user-interface object's input: pointer, keys, touch, input mode, window and focus.
// Each event does its engine-side work (the GUI tree, the active scene, the held item, the
// zoom camera) and tells the scripts. A failure in any of them brings the error screen up and
// ends the event: nothing more of it is begun under the screen, and the game lets go of what
// it held, so that after Continue no key, button or drag is left held.
#include "ui/UI.h"

#include <quarn/qlog.h>
#include <mirl/AudioManager.h>
#include <mirl/mirlMain.h>
#include <tovan/Window.h>
#include <tovan/tovanMain.h>
#include <tovanui/Container.h>
#include <tovanui/Dataset.h>
#include <tovanui/ImageBox.h>
#include <tovanui/Texture.h>
#include <tovanui/tovanuiMain.h>

#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"
#include "objects/EngineObjects.h"
#include "ui/SceneZoomController.h"

namespace
{
	bool isInside(tovanui::Object* object, tovanui::Object* ancestor)
	{
		return (object != nullptr && ancestor != nullptr && (object == ancestor || object->isDescendantOf(ancestor)));
	}

	tovanui::Object* activeSceneRoot()
	{
		return (Session::activeScene != nullptr ? Session::activeScene->getRootObject() : nullptr);
	}

	bool validButton(int button)
	{
		return (button >= 0 && button < UI::pointerButtons);
	}
}

// While the error screen is up it takes input alone. Each event is routed once, here, as it
// begins; a failure in the middle of a game event ends it (runGameEvent).
UI::InputRoute UI::routeInput()
{
	if (this->root == nullptr)
	{
		return InputRoute::NONE;
	}
	if (this->isErrorScreenShown())
	{
		return InputRoute::ERROR_SCREEN;
	}
	return (this->loading ? InputRoute::NONE : InputRoute::GAME);
}

template <typename Work>
bool UI::runGameEvent(Work&& work)
{
	bool outermost = (this->gameEventDepth == 0);
	++this->gameEventDepth;
	bool result = false;
	try
	{
		result = work();
	}
	catch (...)
	{
		--this->gameEventDepth;
		throw;
	}
	--this->gameEventDepth;
	if (outermost && this->isErrorScreenShown())
	{
		this->cancelGameInput();
	}
	return result;
}

bool UI::onPointerPressed(const vekta::Vector2&, int button)
{
	if (button == 1)
	{
		this->primaryPointerDown = true;
	}
	InputRoute route = this->routeInput();
	if (route == InputRoute::NONE)
	{
		return false;
	}
	if (route == InputRoute::ERROR_SCREEN)
	{
		this->updateCursorPosition();
		return (button == 1 && this->getErrorScreen()->dispatchMouseDown(button));
	}
	return this->runGameEvent([this, button]
	{
		this->updateCursorPosition();
		if (this->eventEnded())
		{
			return false;
		}
		// The simulated multi-touch takes the press: it becomes a touch of its points.
		if (this->isDebugModeEnabled() && MultiTouchDebugCursor::instance != nullptr)
		{
			MultiTouchDebugCursor::instance->setPressed(true);
			return false;
		}
		this->callButtonHandler("ui.OnPointerPressed", "ui.OnAltPointerPressed", button);
		if (this->eventEnded())
		{
			return false;
		}
		tovanui::Object* sceneRoot = activeSceneRoot();
		if (sceneRoot != nullptr && isInside(this->root->getChildUnderCursor(), sceneRoot))
		{
			if (validButton(button))
			{
				this->pressedInScene[button] = true;
			}
			if (button == 1)
			{
				Session::activeScene->onPointerPressed();
			}
			else
			{
				Session::activeScene->onAltPointerPressed(button);
			}
		}
		if (button != 1 || this->eventEnded())
		{
			return false;
		}
		// Decided for this frame by updateCursorPosition: reading it again runs no script.
		int idiom = this->getUIIdiom();
		if (idiom != 1)
		{
			UI::forgetObjectsUnderCursor();
		}
		bool taken = this->root->dispatchMouseDown(button);
		if (this->eventEnded())
		{
			return false;
		}
		if (idiom == 1 && Session::activeScene != nullptr)
		{
			this->zoomController->onPointerPressed();
		}
		return taken;
	});
}

bool UI::onPointerReleased(const vekta::Vector2&, int button)
{
	if (button == 1)
	{
		this->primaryPointerDown = false;
	}
	InputRoute route = this->routeInput();
	if (route == InputRoute::NONE)
	{
		return false;
	}
	if (route == InputRoute::ERROR_SCREEN)
	{
		this->updateCursorPosition();
		this->getErrorScreen()->dispatchMouseUp(button);
		return true;
	}
	bool taken = this->runGameEvent([this, button]
	{
		this->updateCursorPosition();
		if (this->eventEnded())
		{
			return true;
		}
		if (this->isDebugModeEnabled() && !this->debugUI->onPointerReleased(button))
		{
			return false;
		}
		this->callButtonHandler("ui.OnPointerReleased", "ui.OnAltPointerReleased", button);
		if (this->eventEnded())
		{
			return true;
		}
		if (button == 2 && !this->selectedItem.empty())
		{
			// A secondary click drops the held item.
			this->selectItem("");
			return true;
		}
		if (button == 1 && !this->selectedItem.empty())
		{
			vekta::Vector2 cursor = tovanui::getCursorPosition();
			tovanui::Object* target = this->root->getChildUnderPoint(cursor);
			if (target != nullptr && !isInside(target, Session::viewport))
			{
				bool receiver = false;
				for (tovanui::Object* object = target; object != nullptr; object = object->getParent())
				{
					if (dynamic_cast<ItemReceiver*>(object) != nullptr)
					{
						receiver = true;
						break;
					}
				}
				if (!receiver)
				{
					this->selectItem("");
					return true;
				}
			}
			else if (this->zoomController->mode != SceneZoomController::DRAGGING)
			{
				this->itemUsePending = true;
			}
		}
		if (Session::activeScene != nullptr && validButton(button) && this->pressedInScene[button])
		{
			this->pressedInScene[button] = false;
			if (isInside(this->root->getChildUnderCursor(), activeSceneRoot()))
			{
				if (button == 1)
				{
					Session::activeScene->onPointerReleased();
				}
				else
				{
					Session::activeScene->onAltPointerReleased(button);
				}
			}
			else
			{
				Session::activeScene->onPointerCanceled(button);
			}
			if (this->eventEnded())
			{
				return true;
			}
		}
		this->root->dispatchMouseUp(button);
		if (this->eventEnded())
		{
			return true;
		}
		if (this->getUIIdiom() == 1)
		{
			this->zoomController->dragFlag = false;
			if (this->zoomController->mode == SceneZoomController::PRESSED || this->zoomController->mode == SceneZoomController::DRAGGING)
			{
				this->zoomController->mode = SceneZoomController::IDLE;
			}
		}
		if (this->itemUsePending)
		{
			// An item receiver taking the item clears the flag through selectItem.
			tovanui::processEvents();
			if (this->itemUsePending && !this->selectedItem.empty() && !this->eventEnded())
			{
				qstr item = this->selectedItem;
				this->onUseItemFail(item);
				this->selectItem("");
			}
		}
		return true;
	});
	// A use the event did not get to settle ends with it; the item stays in hand.
	this->itemUsePending = false;
	return taken;
}

void UI::onPointerCanceled(int button)
{
	if (this->root == nullptr)
	{
		return;
	}
	if (button == 1)
	{
		this->primaryPointerDown = false;
	}
	// A cancel only lets go: the whole tree hears it, the frozen scripts do not (the scene hears
	// of its press when Continue wakes them).
	if (this->routeInput() != InputRoute::ERROR_SCREEN)
	{
		this->runGameEvent([this, button]
		{
			this->callHandler("ui.OnPointerCanceled", qsprintf("ui.OnPointerCanceled(%d)", button));
			if (!this->eventEnded() && Session::activeScene != nullptr && validButton(button) && this->pressedInScene[button])
			{
				this->pressedInScene[button] = false;
				Session::activeScene->onPointerCanceled(button);
			}
			return false;
		});
	}
	this->root->dispatchMouseCancel(button);
}

void UI::onPointerMoved(const vekta::Vector2&)
{
	InputRoute route = this->routeInput();
	if (route == InputRoute::NONE)
	{
		return;
	}
	if (route == InputRoute::ERROR_SCREEN)
	{
		if (this->updateCursorPosition())
		{
			this->getErrorScreen()->dispatchMouseMove();
		}
		return;
	}
	this->runGameEvent([this]
	{
		bool moved = this->updateCursorPosition();
		if (moved && !this->eventEnded())
		{
			this->root->dispatchMouseMove();
			if (!this->eventEnded() && this->getUIIdiom() == 1)
			{
				this->zoomController->onPointerMoved();
			}
		}
		if (Session::activeScene != nullptr && !this->eventEnded())
		{
			Session::activeScene->onPointerMoved();
		}
		return false;
	});
}

void UI::onPointerScroll(float x, float y)
{
	InputRoute route = this->routeInput();
	if (route == InputRoute::NONE)
	{
		return;
	}
	if (route == InputRoute::ERROR_SCREEN)
	{
		this->updateCursorPosition();
		if (this->getUIIdiom() == 1)
		{
			this->getErrorScreen()->dispatchMouseScroll(x, y);
		}
		return;
	}
	this->runGameEvent([this, x, y]
	{
		this->updateCursorPosition();
		if (this->eventEnded() || this->getUIIdiom() != 1)
		{
			return false;
		}
		this->root->dispatchMouseScroll(x, y);
		if (!this->eventEnded())
		{
			this->zoomController->onPointerScroll(x, y);
		}
		return false;
	});
}

bool UI::onKeyDown(int key)
{
	return this->onKey(key, true);
}

bool UI::onKeyUp(int key)
{
	return this->onKey(key, false);
}

// The error screen takes the keys alone: neither the debug window nor a script sees them.
bool UI::onKey(int key, bool down)
{
	InputRoute route = this->routeInput();
	if (route == InputRoute::ERROR_SCREEN)
	{
		tovanui::Object* screen = this->getErrorScreen();
		if (down)
		{
			screen->dispatchKeyDown(key);
		}
		else
		{
			screen->dispatchKeyUp(key);
		}
		return true;
	}
	// The debug window hears keys also under a loading screen.
	return this->runGameEvent([this, key, down, route]
	{
		bool passed = (down ? this->debugUI->onKeyDown(key) : this->debugUI->onKeyUp(key));
		if (!passed || route == InputRoute::NONE)
		{
			return false;
		}
		if (this->eventEnded())
		{
			return true;
		}
		if (down)
		{
			// Held from before the tree hears it: a failure in the tree lets go of it too.
			if (!this->keysHeldInTree.contains(key))
			{
				this->keysHeldInTree.push_back(key);
			}
			this->root->dispatchKeyDown(key);
		}
		else
		{
			// A release may come without its press: Alt+Enter's Enter goes down to the window alone.
			this->keysHeldInTree.removeAll(key);
			this->root->dispatchKeyUp(key);
		}
		if (!this->eventEnded())
		{
			this->callHandler(down ? "ui.OnKeyDown" : "ui.OnKeyUp", qsprintf(down ? "ui.OnKeyDown(%d)" : "ui.OnKeyUp(%d)", key));
		}
		return true;
	});
}

void UI::onChar(unsigned int code)
{
	InputRoute route = this->routeInput();
	if (route == InputRoute::ERROR_SCREEN)
	{
		this->getErrorScreen()->dispatchChar(code);
	}
	else if (route == InputRoute::GAME)
	{
		this->runGameEvent([this, code] { return this->root->dispatchChar(code); });
	}
}

void UI::onTouch(const qarray<vekta::Vector2>& points)
{
	this->touchCount = (int)points.size();
	if (this->primaryPointerDown && this->touchCount != 1)
	{
		this->primaryPointerDown = false;
	}
	if (this->routeInput() != InputRoute::GAME)
	{
		return;
	}
	this->runGameEvent([this, &points]
	{
		if (LuaInterface::isFunction(LuaInterface::luaState, "ui.OnTouch"))
		{
			qarray<qstr> list;
			for (const vekta::Vector2& point : points)
			{
				list.push_back(qsprintf("{x=%f,y=%f}", point.x, point.y));
			}
			qarray<qstr> results;
			this->evaluate("return ui.OnTouch({" + list.joined(",") + "})", results);
			if (this->eventEnded() || (results.size() > 0 && (results[0] == "0" || results[0] == "false")))
			{
				return false;
			}
		}
		this->zoomController->onTouch(points);
		return false;
	});
}

bool UI::onInputModeChanged(int mode)
{
	qstr name;
	if (mode == 0)
	{
		name = "mouse";
		if (this->getUIIdiom() != 1)
		{
			Session::cfg["target"] = "pc";
		}
	}
	else if (mode == 1)
	{
		name = "touch";
		if (this->getUIIdiom() != 3)
		{
			Session::cfg["target"] = "tablet";
		}
	}
	else if (mode == 2)
	{
		name = "controller";
	}
	else
	{
		qlog::error("ui", "Trying to set non-supported input mode!");
		return true;
	}
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.OnInputModeChanged"))
	{
		this->log("Input mode changed to '" + name + "', calling Lua handler function");
		this->execute("ui.OnInputModeChanged(\"" + name + "\")");
		return true;
	}
	this->log("Input mode changed to '" + name + "'. Warning: Lua handler function not defined!");
	return false;
}

void UI::onLowMemoryWarning()
{
	qlog::write("kelm", "Low memory warning received");
	tovanui::Object* sceneRoot = activeSceneRoot();
	if (this->loading && sceneRoot != nullptr)
	{
		// The clean-up must keep what the loading screen is bringing in.
		qarray<tovanui::Texture*> textures;
		Session::collectTextures(sceneRoot, textures);
		for (tovanui::Texture* texture : textures)
		{
			texture->setIdleTime(0.0f);
			for (tovanui::Texture* link : texture->getLinks())
			{
				link->setIdleTime(0.0f);
			}
		}
	}
	cleanMemory();
}

void UI::onWindowSizeChanged(float width, float height)
{
	if (!this->initialized)
	{
		if (this->root != nullptr)
		{
			if (!this->pendingNotifications.contains("size"))
			{
				this->pendingNotifications.push_back("size");
			}
			this->root->setSize(width, height);
		}
		return;
	}
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.OnWindowSizeChanged"))
	{
		this->execute(qsprintf("ui.OnWindowSizeChanged(%f,%f)", width, height));
		return;
	}
	if (!this->windowSizeWarned)
	{
		this->windowSizeWarned = true;
		qlog::write("kelm", "Ignoring ui.onWindowSizeChanged call, function not defined");
	}
	if (this->root != nullptr)
	{
		vekta::Vector2 size = this->root->getSize();
		if (size.x > 0.0f && size.y > 0.0f)
		{
			this->root->setScale(vekta::Vector2(width / size.x, height / size.y));
		}
	}
}

bool UI::onWindowClose(bool canCancel)
{
	if (!canCancel)
	{
		UI::saveProfile();
		return true;
	}
	if (LuaInterface::isFunction(LuaInterface::luaState, "ui.OnWindowClose"))
	{
		this->execute("ui.OnWindowClose()");
		return false;
	}
	// Closing without the scripts' say is an ordinary quit: keep the player's progress.
	UI::saveProfile();
	return true;
}

void UI::onFocusChanged(bool focused)
{
	if (focused)
	{
		if (this->audioSuspendedByFocus && mirl::manager != nullptr)
		{
			mirl::manager->resumeAudio();
		}
		this->audioSuspendedByFocus = false;
	}
	else
	{
		if (mirl::manager != nullptr)
		{
			this->audioSuspendedByFocus = !mirl::manager->isSuspended();
			if (this->audioSuspendedByFocus)
			{
				mirl::manager->suspendAudio();
			}
		}
		if (this->primaryPointerDown)
		{
			this->onPointerReleased(vekta::Vector2(), 1);
			this->onTouch(qarray<vekta::Vector2>());
		}
		else if (this->touchCount > 0)
		{
			this->onTouch(qarray<vekta::Vector2>());
		}
		if (Session::profile != nullptr)
		{
			Session::profile->saveToFile();
		}
	}
	if (Session::activeScene != nullptr)
	{
		this->callHandler("ui.OnFocusChanged", qstr("ui.OnFocusChanged(") + (focused ? "true)" : "false)"));
	}
}

// The release of every press and key in progress would go to the screen alone: the game lets
// go of them now, or its buttons stay pushed and click on a later release over them.
void UI::cancelGameInput()
{
	// Only the primary button ever goes down into the tree.
	this->root->dispatchMouseCancel(1);
	for (int key : this->keysHeldInTree)
	{
		this->root->dispatchKeyUp(key);
	}
	this->keysHeldInTree.clear();
	this->zoomController->cancel();
	if (this->debugUI != nullptr)
	{
		this->debugUI->releaseHeldKeys();
	}
	// The scene's presses end when its scripts wake: see cancelScenePresses.
}

void UI::cancelScenePresses()
{
	for (int button = 0; button < UI::pointerButtons; ++button)
	{
		if (!this->pressedInScene[button])
		{
			continue;
		}
		// Another failure leaves the rest for the next Continue: no script runs under the screen.
		if (this->isErrorScreenShown())
		{
			return;
		}
		this->pressedInScene[button] = false;
		if (Session::activeScene != nullptr)
		{
			Session::activeScene->onPointerCanceled(button);
		}
	}
}
