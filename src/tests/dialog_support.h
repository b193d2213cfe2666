#pragma once
// Fixture of the dialog tests: the test game with "intro.hall" active, the interface's four
// dialog hooks written in Lua (each notes its call; a line stays "lineTime" seconds, which
// the tests set), dialog files written into the intro chapter, and helpers that run script
// code and read the notes made since the last look.

#include <string>
#include <vector>

#include "DialogManager.h"
#include "game_support.h"

class DialogTest : public GameTest
{
protected:
	void SetUp() override
	{
		GameTest::SetUp();
		LuaInterface::execute(LuaInterface::luaState,
			"lineTime = 0\n"
			"said = {}\n"
			"shown = {}\n"
			"function ui.startDialog() note('start') end\n"
			"function ui.endDialog() note('end') end\n"
			"function ui.displayDialogReplies(r) shown = r note('replies ' .. table.concat(r, '|')) end\n"
			"function ui.displayDialog(who, text) said[#said + 1] = { who, text } note('say ' .. who .. '|' .. text) return lineTime end\n");
		this->switchTo("intro.hall");
		this->notes();
	}

	void TearDown() override
	{
		// The manager outlives the interpreter: it must hold no reference into it.
		DialogManager::stop();
		DialogManager::clearItems();
		DialogManager::stepDelay = 0.0f;
		GameTest::TearDown();
	}

	void writeDialog(const std::string& name, const std::string& code) const
	{
		this->writeFile("data/chapters/intro/dialogs/" + name + ".dlg", code);
	}

	// The notes the scripts made since the last call, without the "lua:" prefix.
	std::vector<std::string> notes()
	{
		std::vector<std::string> result;
		const std::vector<std::string>& journal = gametest::journal();
		for (size_t i = this->seen; i < journal.size(); ++i)
		{
			if (journal[i].rfind("lua:", 0) == 0)
			{
				result.push_back(journal[i].substr(4));
			}
		}
		this->seen = journal.size();
		return result;
	}

	// Frames of 0.1 s until the script notes the text; -1 when it does not within the limit.
	int framesUntil(const std::string& text, int limit)
	{
		for (int i = 1; i <= limit; ++i)
		{
			this->frame();
			for (const std::string& note : this->notes())
			{
				if (note == text)
				{
					return i;
				}
			}
		}
		return -1;
	}

	// _dlg._sequence joined by "|"; "none" without _dlg.
	std::string sequenceText() { return this->global("_dlg and table.concat(_dlg._sequence, '|') or 'none'"); }

	size_t seen = 0;
};
