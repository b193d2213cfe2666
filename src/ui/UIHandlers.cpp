// The user-interface object's reports to the scripts: debug mode, the idiom, items,
// achievements, scene changes, pausing and dialogs.
#include "ui/UI.h"

#include <quarn/qlog.h>

#include "Profile.h"
#include "Scene.h"
#include "Session.h"
#include "debug/DebugServices.h"
#include "lua/LuaInterface.h"

namespace
{
	// Profile names that turn debug mode on unless the configuration names others.
	const char* const defaultDebugCodes = "dorvex_plim,dorvexplim";

	// Empty text when no scene is active.
	qstr activeSceneFullName()
	{
		return (Session::activeScene != nullptr ? Session::activeScene->getFullName() : qstr());
	}
}

// The decision is cached by profile serial and reused only while a profile exists with the same
// serial; with no profile it is recomputed on every call. A "debug_mode_codes" key that is present
// but empty matches no name. Each code is trimmed and lowered, and empty items are skipped: with
// codes " Alpha ,,beta" the profile "ALPHA" matches "alpha". When no name matches, "debug_mode"
// decides.
bool UI::isDebugModeEnabled()
{
	Profile* profile = Session::profile;
	if (profile != nullptr && profile->serial == this->debugModeProfileSerial)
	{
		return this->debugModeDecision;
	}
	bool decision = false;
	if (profile != nullptr)
	{
		qstr name = profile->getName().lowered();
		qstr codes = (Session::cfg.hasKey("debug_mode_codes") ? Session::getCfg("debug_mode_codes") : qstr(defaultDebugCodes));
		for (const qstr& code : codes.split(','))
		{
			qstr trimmed = code.trimmed();
			if (!trimmed.empty() && trimmed.lowered() == name)
			{
				decision = true;
			}
		}
	}
	if (!decision)
	{
		decision = (Session::getCfg("debug_mode") == "1");
	}
	this->debugModeProfileSerial = (profile != nullptr ? profile->serial : 0);
	this->debugModeDecision = decision;
	return decision;
}

bool UI::isDeveloperModeEnabled()
{
	return (Session::getCfg("developer_mode") == "1");
}

bool UI::spareQuery()
{
	return false;
}

int UI::getUIIdiom()
{
	// The same frame gets the cached idiom without asking the scripts again.
	if (this->idiomFrame == this->frameCount)
	{
		return this->idiom;
	}
	this->idiomFrame = this->frameCount;
	lua_State* L = LuaInterface::luaState;
	if (L != nullptr && LuaInterface::isFunction(L, "ui.getUIIdiomOverride"))
	{
		qarray<qstr> results;
		qstr failure;
		try
		{
			LuaInterface::evaluate(L, "return getUIIdiomOverride()", "ui", results);
			if (results.size() == 0)
			{
				failure = "ui.getUIIdiomOverride() must return 1 string value.";
			}
			else if (results[0] == "pc" || results[0] == "tablet" || results[0] == "mobile")
			{
				// A valid override maps "pc" to 1, "tablet" to 3 and "mobile" to 2.
				this->idiom = (results[0] == "pc" ? 1 : (results[0] == "tablet" ? 3 : 2));
				return this->idiom;
			}
			else
			{
				failure = "ui.getUIIdiomOverride() returned invalid value '" + results[0] + "', valid values are 'pc', 'tablet' or 'mobile'.";
			}
		}
		catch (const quarn::exception& e)
		{
			failure = e.getMessage();
		}
		// A faulty override is removed once; the configured idiom serves from then on.
		this->execute("ui.getUIIdiomOverride = nil");
		this->showScriptingError(failure);
	}
	qstr target = Session::getCfg("target");
	// Any target other than "pc" or "tablet", an empty one included, gives the mobile idiom 2.
	this->idiom = (target == "pc" ? 1 : (target == "tablet" ? 3 : 2));
	return this->idiom;
}

qstr UI::getSelectedItem()
{
	return this->selectedItem;
}

void UI::selectItem(const qstr& name)
{
	this->selectedItem = name;
	// Selecting an item, or clearing it with "", drops any pending item use.
	this->itemUsePending = false;
}

void UI::onAchievementProgressChanged(const qstr& name, float value)
{
	this->callHandler("ui.OnAchievementProgressChanged", "ui.OnAchievementProgressChanged(" + UI::quote(name) + qsprintf(", %f)", value));
}

void UI::onAchievementUnlocked(const qstr& name)
{
	// A missing handler is only logged as a warning, not shown on the error screen.
	if (!LuaInterface::isFunction(LuaInterface::luaState, "ui.OnAchievementUnlocked"))
	{
		qlog::write("ui", "WARNING: Unlocked an achievement but unable to notify UI since lua function ui.OnAchievementUnlocked() is not defined");
		return;
	}
	this->execute("ui.OnAchievementUnlocked(" + UI::quote(name) + ")");
}

void UI::spareHandler(const qstr&)
{
}

void UI::onUseItemFail(const qstr& item)
{
	this->callHandler("ui.OnUseItemFail", "ui.OnUseItemFail(" + UI::quote(item) + ")");
}

void UI::onItemAdded(const qstr& item)
{
	this->callHandler("ui.OnItemAdded", "ui.OnItemAdded(" + UI::quote(item) + ")");
}

void UI::onItemRemoved(const qstr& item)
{
	this->callHandler("ui.OnItemRemoved", "ui.OnItemRemoved(" + UI::quote(item) + ")");
}

void UI::onSceneResetting()
{
	DebugTab_Scene::clearRecord();
	this->callHandler("ui.OnSceneResetting", "ui.OnSceneResetting()");
}

// The Scene tab shows the state the scene was rebuilt from, when it is the shown tab.
static void refreshSceneTab()
{
	if (DebugTab_Scene::instance != nullptr && DebugTab_Scene::instance->isActive())
	{
		DebugTab_Scene::instance->refresh();
	}
}

void UI::onSceneReset()
{
	refreshSceneTab();
	this->callHandler("ui.OnSceneReset", "ui.OnSceneReset()");
}

void UI::onSceneTransitionBegan(const qstr& target, const qstr& effect, float seconds)
{
	this->callHandler("ui.OnSceneTransitionBegan", "ui.OnSceneTransitionBegan(" + UI::quote(target) + "," + UI::quote(effect) + qsprintf(", %f)", seconds));
}

qstr UI::onSceneChanging(const qstr& target)
{
	// In every mode: the names of the scene being left must not pile up.
	DebugTab_Scene::clearRecord();
	if (!LuaInterface::isFunction(LuaInterface::luaState, "ui.OnSceneChanging"))
	{
		return qstr();
	}
	// The scene being left is recorded only when the handler exists; onSceneChanged passes this
	// name as its second argument.
	this->previousSceneName = activeSceneFullName();
	// Only a text names a redirect: nil, "" or any other value keeps the target.
	qarray<qstr> results;
	this->evaluate("local r = ui.OnSceneChanging(" + UI::quote(target) + "," + UI::quote(this->previousSceneName) +
		") if type(r) == 'string' then return r end return ''", results);
	qstr redirect = (results.size() > 0 ? results[0] : qstr());
	// A redirect must hold exactly one dot: "forest.cave" splits into two parts and is returned,
	// while "cave" or "a.b.c" shows an error and returns "" so the original target stands.
	if (!redirect.empty() && redirect.split('.').size() != 2)
	{
		this->showScriptingError("ui.OnSceneChanging() returned '" + redirect + "', a redirect must name '<chapter>.<scene>'; keeping '" + target + "'.");
		return qstr();
	}
	return redirect;
}

void UI::onSceneChanged()
{
	refreshSceneTab();
	this->callHandler("ui.OnSceneChanged", "ui.OnSceneChanged(" + UI::quote(activeSceneFullName()) + "," + UI::quote(this->previousSceneName) + ")");
}

void UI::onSceneTransitionEnded()
{
	this->callHandler("ui.OnSceneTransitionEnded", "ui.OnSceneTransitionEnded()");
}

void UI::onChapterLoaded(Chapter*)
{
}

void UI::onSceneActivating()
{
	this->callHandler("ui.OnSceneActivating", "ui.OnSceneActivating(" + UI::quote(activeSceneFullName()) + ")");
}

void UI::onSceneActivated()
{
	this->callHandler("ui.OnSceneActivated", "ui.OnSceneActivated(" + UI::quote(activeSceneFullName()) + ")");
}

void UI::onGamePaused()
{
	this->callHandler("ui.OnGamePaused", "ui.OnGamePaused()");
}

void UI::onGameUnpaused()
{
	this->callHandler("ui.OnGameUnpaused", "ui.OnGameUnpaused()");
}

void UI::startDialog()
{
	this->callHandler("ui.startDialog", "ui.startDialog()");
}

void UI::endDialog()
{
	if (!LuaInterface::isFunction(LuaInterface::luaState, "ui.endDialog"))
	{
		this->showScriptingError("ui.endDialog() not implemented!");
		return;
	}
	this->execute("ui.endDialog()");
}

void UI::displayDialogReplies(const qarray<qstr>& replies)
{
	if (!LuaInterface::isFunction(LuaInterface::luaState, "ui.displayDialogReplies"))
	{
		this->showScriptingError("ui.displayDialogReplies() not implemented!");
		return;
	}
	qarray<qstr> literals;
	for (const qstr& reply : replies)
	{
		literals.push_back(UI::quote(reply));
	}
	// Each reply becomes its own quoted literal, and the literals are joined with commas into one
	// table constructor passed as the only argument.
	this->execute("ui.displayDialogReplies{" + literals.joined(",") + "}");
}

float UI::displayDialog(const qstr& speaker, const qstr& text)
{
	// Called for every line: the texts go in as arguments, no code is compiled.
	lua_State* L = LuaInterface::luaState;
	int top = lua_gettop(L);
	int count = 0;
	float seconds = 0.0f;
	try
	{
		LuaInterface::pushString(L, speaker);
		LuaInterface::pushString(L, text);
		count = LuaInterface::callNamed(L, "", "ui.displayDialog", true, 2, LUA_MULTRET,
			[&] { return LuaInterface::makeContextText("return ui.displayDialog(" + UI::quote(speaker) + "," + UI::quote(text) + ")", ""); });
		// A single number is taken as it is; a single text is parsed with %f, so "2.5" gives 2.5
		// and "soon" gives 0.
		if (count == 1 && lua_type(L, -1) == LUA_TNUMBER)
		{
			seconds = (float)lua_tonumber(L, -1);
		}
		else if (count == 1 && sscanf(LuaInterface::valueToString(L, -1).c_str(), "%f", &seconds) != 1)
		{
			// Text that reads as no number: no time of its own.
			seconds = 0.0f;
		}
	}
	catch (const quarn::exception& e)
	{
		this->showScriptingError(e.getMessage());
		// A failure sets the count to 0, so after the stack is restored it ends in the wrong-count
		// branch and returns 10000.
		count = 0;
	}
	lua_settop(L, top);
	// A negative count is taken to mean there is no handler.
	if (count < 0)
	{
		this->showScriptingError("ui.displayDialog() not implemented!");
		return 10000.0f;
	}
	if (count != 1)
	{
		this->showScriptingError(qsprintf("ui.displayDialog() must return only 1 float value, got %d", count));
		return 10000.0f;
	}
	return seconds;
}
