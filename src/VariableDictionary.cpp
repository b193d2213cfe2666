/*
 * Keeps the system dictionary as a function-local static and reads and writes difference files as
 * plain text. Saving runs getDiffText and then an atomic write. Loading runs loadDiff, which reads
 * from disk or from a resource, into loadDiffText, which checks the checksum line before resetting
 * or setting anything, so a rejected file changes nothing. Loaded values are set silently, one per
 * line, through operator[], so names not yet held are added.
 */
#include "VariableDictionary.h"

#include <cerrno>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/crc32.h>
#include <quarn/file_could_not_open.h>
#include <quarn/qlog.h>

#include "UnknownVariableException.h"

static qstr crcText(const qstr& body)
{
	// Uppercase hex without padding, the same form that loadDiffText compares against; a CRC of
	// 0x00ABCDEF reads "ABCDEF".
	return qsprintf("%X", quarn::crc32((const unsigned char*)body.data(), (int)body.size()));
}

// Whether the line "name: value" reads back as the same name and value.
static bool isWritable(const qstr& name, const qstr& value)
{
	static const char* lineBreaks = "\r\n";
	// A name containing ": " would split differently on reading, and one starting with "#" would
	// be skipped as a comment.
	return (name.find_first_of(lineBreaks) == qstr::npos && value.find_first_of(lineBreaks) == qstr::npos &&
		name.find(": ") == qstr::npos && !name.startsWith("#"));
}

VariableDictionary& VariableDictionary::system()
{
	static VariableDictionary dictionary;
	return dictionary;
}

void VariableDictionary::create(const qstr& name, const qstr& defaultValue, bool silent)
{
	VariableDictionary& dictionary = VariableDictionary::system();
	// create always works on the system dictionary, since it is static.
	if (dictionary.locked)
	{
		throw quarn::exception("Unable to create new variable, dictionary locked. You can only create variables on system init.", __FILE__, __LINE__);
	}
	if (dictionary.variables.hasKey(name))
	{
		throw quarn::exception("VariableDictionary: Unable to create var '" + name + "', var already exists.", __FILE__, __LINE__);
	}
	dictionary.variables[name] = Variable(name, defaultValue);
	if (!silent)
	{
		qlog::write("kelm", "Created user variable '" + name + "'", 4);
	}
}

void VariableDictionary::freezeDefaults()
{
	for (auto& entry : VariableDictionary::system().variables)
	{
		// Afterwards reset returns to this state, and getDiffText writes nothing until values
		// change.
		entry.second.defaultValue = entry.second.value;
	}
}

Variable& VariableDictionary::get(const qstr& name)
{
	auto it = this->variables.find(name);
	if (it == this->variables.end())
	{
		throw _UnknownVariableException(name, __FILE__, __LINE__);
	}
	return it->second;
}

Variable& VariableDictionary::operator[](const qstr& name)
{
	auto it = this->variables.find(name);
	if (it == this->variables.end())
	{
		// Unlike get, this adds a missing name instead of throwing; the new variable has an empty
		// value and default.
		it = this->variables.emplace(name, Variable(name)).first;
	}
	return it->second;
}

void VariableDictionary::copyFromGlobal()
{
	for (const auto& entry : VariableDictionary::system().variables)
	{
		// operator[] adds names missing here; existing entries keep their listeners, since only
		// three fields are overwritten.
		Variable& variable = (*this)[entry.first];
		variable.name = entry.second.name;
		variable.value = entry.second.value;
		variable.defaultValue = entry.second.defaultValue;
	}
}

void VariableDictionary::reset(bool silent)
{
	if (!silent)
	{
		qlog::write("kelm", "resetting vars", 4);
	}
	for (auto& entry : this->variables)
	{
		// The set is silent, so the reset does not log each variable, and a listener returning
		// false keeps that variable's value.
		entry.second.set(entry.second.defaultValue, true);
	}
}

static quarn::exception notFound(const qstr& fileName)
{
	return quarn::exception("Unable to load variable diff, file '" + fileName + "' not found!", __FILE__, __LINE__);
}

bool VariableDictionary::loadDiff(const qstr& fileName, bool resetFirst, bool silent, bool checkCrc, bool fromResource)
{
	// Both readers drop every carriage return, so "\r\n" files read and check like "\n" ones.
	qstr text;
	if (fromResource)
	{
		if (!quarn::File::exists(quarn::Resource::makeFullPath(fileName), true))
		{
			throw notFound(fileName);
		}
		text = quarn::Resource::read(fileName);
	}
	else
	{
		try
		{
			text = quarn::File::readChecked(fileName);
		}
		catch (const quarn::_file_could_not_open& e)
		{
			// No file by that name (a folder is none); anything else there that cannot be read
			// says why.
			if (e.isNoFile())
			{
				throw notFound(fileName);
			}
			throw;
		}
	}
	return this->loadDiffText(fileName, text, resetFirst, silent, checkCrc);
}

bool VariableDictionary::loadDiffText(const qstr& fileName, const qstr& text, bool resetFirst, bool silent, bool checkCrc)
{
	if (!silent)
	{
		qlog::write("kelm", "loading variables diff from " + fileName, 4);
	}
	qstr body = text;
	if (checkCrc)
	{
		size_t end = text.find('\n');
		qstr firstLine = text.substr(0, end);
		// A text without any line break has an empty body, and its first line is the whole text.
		body = (end == qstr::npos ? qstr() : qstr(text.substr(end + 1)));
		if (!firstLine.startsWith("crc: "))
		{
			return false;
		}
		qstr checksum = firstLine.substr(5);
		// "ignore" in place of the checksum accepts any body.
		if (checksum != crcText(body) && checksum != "ignore")
		{
			return false;
		}
	}
	if (resetFirst)
	{
		// The reset comes only after the checksum passes, so a rejected file leaves the dictionary
		// untouched.
		this->reset(silent);
	}
	int count = 0;
	size_t start = 0;
	while (start < body.size())
	{
		size_t end = body.find('\n', start);
		if (end == qstr::npos)
		{
			end = body.size();
		}
		qstr line = body.substr(start, end - start);
		// A final line without "\n" is still read up to the end of the text.
		start = end + 1;
		qstr name;
		qstr value;
		// Comment lines and lines without ": " are skipped and not counted.
		if (line.startsWith("#") || !line.split(": ", name, value))
		{
			continue;
		}
		(*this)[name].set(value, true);
		++count;
	}
	if (!silent)
	{
		qlog::write("kelm", "loaded " + qstr(count) + " variables from diff file", 4);
	}
	return true;
}

qstr VariableDictionary::getDiffText() const
{
	// Joined rather than formatted, so that no value is too long for a line.
	qstr body;
	for (const auto& entry : this->variables)
	{
		const Variable& variable = entry.second;
		// Variables at their default are left out; loading with resetFirst brings them back to it.
		if (variable.value == variable.defaultValue)
		{
			continue;
		}
		if (!isWritable(entry.first, variable.value))
		{
			qlog::error("kelm", "State variable '" + entry.first + "' left out of the difference file: a line break in its name or value, "
				"or a name holding \": \" or beginning with \"#\", would not read back");
			continue;
		}
		body += entry.first;
		body += ": ";
		body += variable.value;
		body += '\n';
	}
	// The checksum covers exactly the body after the first line break, as loadDiffText computes
	// it.
	return "crc: " + crcText(body) + "\n" + body;
}

void VariableDictionary::saveDiff(const qstr& fileName) const
{
	qstr text = this->getDiffText();
	if (!quarn::File::writeAtomically(fileName, text))
	{
		// errno is read right after the failed write and passed on as the cause.
		throw quarn::_file_could_not_open(fileName, false, errno, __FILE__, __LINE__);
	}
}
