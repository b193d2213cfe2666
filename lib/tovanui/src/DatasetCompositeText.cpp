// Composite text keys: "{format}args", a format with "%s", "%f" and "%%" filled from the
// texts of the argument keys and "{literal}" groups. Faulty keys are logged, never raised,
// and show up on screen as themselves.

#include <quarn/qarray.h>
#include <quarn/qlog.h>

#include "tovanui/Dataset.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Code points compared against single elements of a qustr.
	static const unsigned int blank = ' ';
	static const unsigned int openBrace = '{';
	static const unsigned int closeBrace = '}';
	static const unsigned int percent = '%';

	static qstr toUtf8(const qustr& text)
	{
		return qstr::fromUnicode(text.c_str());
	}

	// Strips only spaces, not tabs; an all-space text gives an empty string.
	static qustr trimBlanks(const qustr& text)
	{
		size_t start = text.find_first_not_of(blank);
		if (start == qustr::npos)
		{
			return qustr();
		}
		size_t end = text.find_last_not_of(blank);
		return text.substr(start, end - start + 1);
	}

	static void logUnsupportedFormatting(unsigned int character)
	{
		qlog::error(logTag, "Unsupported formatting '%" + qstr::fromUnicode(character) + "'!");
	}

	// A key starting with '{' is composite, a key without braces is a plain text key, and any
	// other brace placement is malformed. Each composite stage logs its own error first, the line
	// here adds context, and the raw key is returned.
	qstr Dataset::parseCompositeTextKey(const qstr& key)
	{
		qustr text = key.uStr();
		if (text.size() > 0 && text[0] == openBrace)
		{
			// The first '}' ends the format, so a format holds no '}': for "{%s!}title" close is 4
			// and the format is "%s!".
			size_t close = text.find(closeBrace);
			if (close == qustr::npos)
			{
				qlog::error(logTag, "Could not parse formatted key '" + key + "'.");
				return key;
			}
			qustr format = text.substr(1, close - 1);
			qustr argText = trimBlanks(text.substr(close + 1));
			qarray<qustr> args;
			if (!this->_processArgs(argText, args))
			{
				qlog::write(logTag, "- while processing args: '" + toUtf8(format) + "' with args '" + toUtf8(argText) + "'.");
				return key;
			}
			qustr format2;
			qarray<qustr> args2;
			if (!_preprocessFormat(args, format2, args2, format))
			{
				qlog::write(logTag, "- while preprocessing format: '" + toUtf8(format) + "' with args '" + toUtf8(argText) + "'.");
				return key;
			}
			qstr result;
			if (!_processFormat(args2, result, format2))
			{
				qlog::write(logTag, "- while processing format: '" + toUtf8(format) + "' with args '" + toUtf8(argText) + "'.");
				return key;
			}
			return result;
		}
		if (text.find(openBrace) == qustr::npos && text.find(closeBrace) == qustr::npos)
		{
			if (!this->hasText(key))
			{
				qlog::warn(logTag, "Text key '" + key + "' does not exist!");
			}
			return this->getText(key);
		}
		// Unlike the other failures, this returns the message itself rather than the key.
		qstr malformed = "Malformed formatted text key '" + key + "'!";
		qlog::error(logTag, malformed);
		return malformed;
	}

	// Words outside braces are looked up as text keys; each "{...}" group is kept literally and
	// untrimmed. "title {42} name" gives [text of title, "42", text of name]. Groups do not nest.
	bool Dataset::_processArgs(const qustr& argText, qarray<qustr>& args)
	{
		args.clear();
		qustr rest = argText;
		while (rest.size() > 0)
		{
			size_t open = rest.find(openBrace);
			size_t close = rest.find(closeBrace);
			if (open == qustr::npos && close == qustr::npos)
			{
				args = args + this->_getArgTexts(rest);
				break;
			}
			if (open == qustr::npos || close == qustr::npos)
			{
				qlog::error(logTag, "'{' without '}' or '}' without '{'.");
				return false;
			}
			// "a} {b}" fails here: its first '}' comes before its first '{'.
			if (close < open)
			{
				qlog::error(logTag, "'}' before '{'.");
				return false;
			}
			args = args + this->_getArgTexts(rest.substr(0, open));
			args << rest.substr(open + 1, close - open - 1);
			rest = rest.substr(close + 1);
		}
		return true;
	}

	qarray<qustr> Dataset::_getArgTexts(const qustr& words)
	{
		qarray<qustr> result;
		size_t start = 0;
		while (start < words.size())
		{
			size_t end = words.find(blank, start);
			if (end == qustr::npos)
			{
				end = words.size();
			}
			if (end > start)
			{
				// Looked up through getText, so a missing key yields its error text rather than a
				// failure.
				result << this->getText(toUtf8(words.substr(start, end - start))).uStr();
			}
			start = end + 1;
		}
		return result;
	}

	// Each entry is the count of characters between the end of the previous %s, or the start, and
	// this %s; %% counts toward that gap. "a%sbb%s" gives [1, 2], and "%%x%s" gives [3].
	bool Dataset::_findFormatArgs(qarray<int>& positions, qustr format)
	{
		positions.clear();
		size_t previousEnd = 0;
		size_t i = 0;
		while (i < format.size())
		{
			if (format[i] != percent)
			{
				++i;
				continue;
			}
			if (i + 1 >= format.size())
			{
				qlog::error(logTag, "Last character is '%'!");
				return false;
			}
			unsigned int conversion = format[i + 1];
			if (conversion == percent)
			{
				i += 2;
			}
			else if (conversion == 's')
			{
				positions << (int)(i - previousEnd);
				i += 2;
				previousEnd = i;
			}
			else
			{
				// %f is rejected here too, so a sub-format inlined by _preprocessFormat cannot
				// hold %f.
				logUnsupportedFormatting(conversion);
				return false;
			}
		}
		return true;
	}

	// Rewrites the format to hold only %s and %%, with args2 lined up one per %s. %f takes the
	// next arg as a format, inlines it, and gives it as many following args as it has %s: "%f!"
	// with ["%s and %s", A, B] gives "%s and %s!" and [A, B].
	bool Dataset::_preprocessFormat(qarray<qustr> args, qustr& format2, qarray<qustr>& args2, qustr format)
	{
		format2.clear();
		args2.clear();
		while (format.size() > 0)
		{
			size_t position = format.find(percent);
			if (position == qustr::npos)
			{
				format2 += format;
				break;
			}
			if (position + 1 >= format.size())
			{
				qlog::error(logTag, "Last character is '%'!");
				return false;
			}
			unsigned int conversion = format[position + 1];
			if (conversion == percent)
			{
				format2 += format.substr(0, position + 2);
			}
			else if (conversion == 's')
			{
				if (args.size() == 0)
				{
					qlog::error(logTag, "Not enough args!");
					return false;
				}
				format2 += format.substr(0, position + 2);
				args2 << args.removeFirst();
			}
			else if (conversion == 'f')
			{
				if (args.size() == 0)
				{
					qlog::error(logTag, "Not enough args!");
					return false;
				}
				qustr sub = args.removeFirst();
				format2 += format.substr(0, position);
				format2 += sub;
				qarray<int> positions;
				if (!_findFormatArgs(positions, sub))
				{
					return false;
				}
				// Checked before any removal, so a shortage takes nothing.
				if (positions.size() > args.size())
				{
					qlog::error(logTag, "Not enough args!");
					return false;
				}
				for (size_t i = 0; i < positions.size(); ++i)
				{
					args2 << args.removeFirst();
				}
			}
			else
			{
				logUnsupportedFormatting(conversion);
				return false;
			}
			format = format.substr(position + 2);
		}
		// Leftover arguments are ignored by the last step.
		args2 = args2 + args;
		return true;
	}

	// For "a%sbb%s" with [X, Y]: "a" and X, cursor to 3, "bb" and Y, cursor to 7, empty tail.
	bool Dataset::_processFormat(qarray<qustr> args, qstr& result, qustr format)
	{
		qarray<int> positions;
		if (!_findFormatArgs(positions, format))
		{
			return false;
		}
		if (positions.size() > args.size())
		{
			qlog::error(logTag, "Not enough args!");
			return false;
		}
		qustr text;
		size_t cursor = 0;
		for (size_t i = 0; i < positions.size(); ++i)
		{
			text += format.substr(cursor, positions[i]);
			text += args[i];
			cursor += positions[i] + 2;
		}
		text += format.substr(cursor);
		// %% becomes % only now, so _findFormatArgs never took "%%s" for a %s.
		result = toUtf8(text).replaced("%%", "%");
		return true;
	}
}
