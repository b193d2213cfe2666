#include "InputScript.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace kelmrunner
{
	namespace
	{
		struct Arity
		{
			size_t least;
			size_t most;
			// Every argument a number (else key names, typed text, profile names).
			bool numbers;
		};

		const std::map<std::string, Arity>& actions()
		{
			static const std::map<std::string, Arity> table = {
				{ "move", { 2, 2, true } }, { "press", { 2, 3, true } }, { "release", { 2, 3, true } }, { "click", { 2, 2, true } },
				{ "wheel", { 2, 2, true } }, { "key", { 1, 1, false } }, { "keydown", { 1, 1, false } }, { "keyup", { 1, 1, false } },
				{ "text", { 1, 1, false } }, { "touch-down", { 2, 3, true } }, { "touch-move", { 2, 3, true } },
				{ "touch-up", { 2, 3, true } }, { "focus", { 1, 1, true } }, { "profile", { 1, 1, false } }, { "close", { 0, 0, true } },
			};
			return table;
		}

		bool isWholeNumber(const std::string& word)
		{
			char* end = nullptr;
			long value = std::strtol(word.c_str(), &end, 10);
			return (!word.empty() && *end == '\0' && value >= 0 && value <= 1000000000L);
		}

		// Positions, buttons and indices: finite and within what a screen holds.
		bool isNumber(const std::string& word)
		{
			char* end = nullptr;
			double value = std::strtod(word.c_str(), &end);
			return (!word.empty() && *end == '\0' && std::isfinite(value) && std::fabs(value) <= 1000000.0);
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
			line = line.substr(0, line.find('#'));
			std::istringstream words(line);
			std::vector<std::string> parts;
			for (std::string word; words >> word; )
			{
				parts.push_back(word);
			}
			if (parts.empty())
			{
				continue;
			}
			std::string where = "line " + std::to_string(number) + ": ";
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
			if (step.words.size() < arity.least || step.words.size() > arity.most)
			{
				error = where + "'" + step.action + "' takes " + std::to_string(arity.least) +
					(arity.most != arity.least ? " to " + std::to_string(arity.most) : std::string()) + " arguments";
				return false;
			}
			if (arity.numbers &&
				!std::all_of(step.words.begin(), step.words.end(), [](const std::string& word) { return isNumber(word); }))
			{
				error = where + "'" + step.action + "' takes numbers";
				return false;
			}
			steps.push_back(step);
		}
		std::stable_sort(steps.begin(), steps.end(), [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
		return true;
	}
}
