/*
 * Turns a test script into InputSteps line by line. Each line is split into words, then checked in
 * turn: a frame number, a known action, the argument count (a one-word place counting as two),
 * numeric arguments and disk states. The first bad line stops parsing with its line number. The
 * accepted steps are finally sorted by frame, keeping file order within a frame.
 */
#include "InputScript.h"
#include "DiskFaults.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace kelmrunner
{
	namespace
	{
		// least and most count arguments with a one-word place counted as the two numbers it
		// replaces.
		struct Arity
		{
			size_t least;
			size_t most;
			// Every argument a number (else key names, typed text, profile names).
			bool numbers;
			// The first two arguments are a place, which one word may give instead.
			bool placed;
		};

		const std::map<std::string, Arity>& actions()
		{
			static const std::map<std::string, Arity> table = {
				{ "move", { 2, 2, true, true } }, { "press", { 2, 3, true, true } }, { "release", { 2, 3, true, true } },
				{ "click", { 2, 2, true, true } }, { "wheel", { 2, 2, true, false } }, { "key", { 1, 4, false, false } },
				{ "keydown", { 1, 1, false, false } }, { "keyup", { 1, 1, false, false } }, { "text", { 1, 1, false, false } },
				{ "touch-down", { 2, 3, true, true } }, { "touch-move", { 2, 3, true, true } }, { "touch-up", { 2, 3, true, true } },
				{ "focus", { 1, 1, true, false } }, { "profile", { 1, 1, false, false } }, { "close", { 0, 0, true, false } },
				{ "screenshot", { 1, 1, false, false } }, { "kill", { 0, 0, true, false } },
				{ "await", { 1, 1, false, false } }, { "disk", { 1, 1, false, false } },
				{ "remove-user-folder", { 0, 0, true, false } },
			};
			return table;
		}

		bool isWholeNumber(const std::string& word)
		{
			char* end = nullptr;
			long value = std::strtol(word.c_str(), &end, 10);
			// Accepts only decimal digits for values 0 to 1000000000. An empty word, "12x" and
			// "-3" fail, and the bound keeps the later atoi within int range.
			return (!word.empty() && *end == '\0' && value >= 0 && value <= 1000000000L);
		}

		// Positions, buttons and indices: finite and within what a screen holds.
		bool isNumber(const std::string& word)
		{
			char* end = nullptr;
			double value = std::strtod(word.c_str(), &end);
			// strtod also reads "inf" and "nan", which isfinite rejects; "1e7" is finite but over
			// the bound.
			return (!word.empty() && *end == '\0' && std::isfinite(value) && std::fabs(value) <= 1000000.0);
		}

		// The words of a line: blanks part them and "#" starts a comment, except inside double
		// quotes, which keep a word's blanks and "#" (\" and \\ stand for a quote and a
		// backslash there). False with the reason when a quote is left open.
		bool splitWords(const std::string& line, std::vector<std::string>& words, std::string& error)
		{
			std::string word;
			bool inWord = false;
			bool quoted = false;
			for (size_t i = 0; i < line.size(); ++i)
			{
				char c = line[i];
				if (quoted)
				{
					if (c == '"')
					{
						quoted = false;
					}
					else if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\'))
					{
						word += line[++i];
					}
					else
					{
						word += c;
					}
					continue;
				}
				// Reached only outside quotes, so a "#" in a quoted word stays part of it.
				if (c == '#')
				{
					break;
				}
				if (c == ' ' || c == '\t' || c == '\r')
				{
					if (inWord)
					{
						words.push_back(word);
						word.clear();
						inWord = false;
					}
					continue;
				}
				inWord = true;
				// A quote may open in the middle of a word and still joins it: ab"c d" yields the
				// one word "abc d". A bare "" yields an empty word, because inWord is already set.
				if (c == '"')
				{
					quoted = true;
					continue;
				}
				word += c;
			}
			if (quoted)
			{
				error = "a quote is not closed";
				return false;
			}
			if (inWord)
			{
				words.push_back(word);
			}
			return true;
		}

		// Reads a one-word place into the step; false when the word is not one.
		bool readPlace(const std::string& word, InputStep& step, std::string& error)
		{
			static const std::string game = "game:";
			if (word.compare(0, game.size(), game) == 0)
			{
				std::string point = word.substr(game.size());
				size_t comma = point.find(',');
				std::string x = point.substr(0, comma);
				// "game:3" leaves y empty and "game:3,4,5" leaves y as "4,5"; isNumber rejects
				// both.
				std::string y = (comma != std::string::npos ? point.substr(comma + 1) : std::string());
				if (!isNumber(x) || !isNumber(y))
				{
					error = "'" + word + "' is no point: game:X,Y";
					return false;
				}
				step.place = InputStep::Place::Game;
				step.x = (float)std::strtod(x.c_str(), nullptr);
				step.y = (float)std::strtod(y.c_str(), nullptr);
				return true;
			}
			// Full names only: a short name would depend on which chapter is active.
			size_t dot = word.find('.', 1);
			if (dot == std::string::npos || dot + 1 >= word.size())
			{
				error = "'" + word + "' names no object: @<dataset>.<name>";
				return false;
			}
			step.place = InputStep::Place::Object;
			// Drops the '@', so object holds "menu.start".
			step.object = word.substr(1);
			return true;
		}
	}

	bool parseInputScript(const std::string& text, std::vector<InputStep>& steps, std::string& error)
	{
		std::istringstream lines(text);
		std::string line;
		int number = 0;
		while (std::getline(lines, line))
		{
			++number;
			std::string where = "line " + std::to_string(number) + ": ";
			std::vector<std::string> parts;
			if (!splitWords(line, parts, error))
			{
				error = where + error;
				return false;
			}
			// Blank and comment-only lines are skipped but still counted, so the line numbers in
			// errors match the file.
			if (parts.empty())
			{
				continue;
			}
			if (!isWholeNumber(parts[0]))
			{
				error = where + "'" + parts[0] + "' is no frame number";
				return false;
			}
			if (parts.size() < 2 || actions().count(parts[1]) == 0)
			{
				error = where + (parts.size() < 2 ? std::string("no action") : "unknown action '" + parts[1] + "'");
				return false;
			}
			InputStep step;
			step.frame = std::atoi(parts[0].c_str());
			step.action = parts[1];
			step.words.assign(parts.begin() + 2, parts.end());
			const Arity& arity = actions().at(step.action);
			// A one-word place stands for the two numbers.
			size_t placeWords = 0;
			// readPlace is tried only for a word starting with '@' or "game:"; any other first
			// word is left to be checked as a number.
			if (arity.placed && !step.words.empty() && (step.words[0][0] == '@' || step.words[0].compare(0, 5, "game:") == 0))
			{
				if (!readPlace(step.words[0], step, error))
				{
					error = where + error;
					return false;
				}
				placeWords = 1;
			}
			// The place word stands for two arguments. Example: "click @menu.start" has one word
			// and counts 2, within click's 2 to 2; "press game:1,2 2" counts 3.
			size_t count = step.words.size() + (placeWords == 1 ? 1 : 0);
			if (count < arity.least || count > arity.most)
			{
				error = where + "'" + step.action + "' takes " + std::to_string(arity.least) +
					(arity.most != arity.least ? " to " + std::to_string(arity.most) : std::string()) + " arguments";
				return false;
			}
			// The place word is skipped here, since it is no number.
			if (arity.numbers && !std::all_of(step.words.begin() + (long)placeWords, step.words.end(),
				[](const std::string& word) { return isNumber(word); }))
			{
				error = where + "'" + step.action + "' takes numbers";
				return false;
			}
			// words[0] exists here, because disk's arity of exactly 1 has already been checked.
			if (step.action == "disk" && !isDiskState(step.words[0]))
			{
				error = where + "'disk' takes full, read-only or ok";
				return false;
			}
			// Steps already in steps before the call are kept. On a failure, the steps accepted
			// before the bad line stay in it as well.
			steps.push_back(step);
		}
		// stable_sort keeps the file order of steps that share a frame, and it also sorts any
		// earlier contents of steps with them.
		std::stable_sort(steps.begin(), steps.end(), [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
		return true;
	}
}
