#pragma once
// Named state variables in byte order of their names, and their difference files: a line
// "crc: %X" with the CRC-32 of the rest, then "name: value" for every variable whose value
// differs from its default. The system dictionary holds the game's state; other
// dictionaries are snapshots and work copies.

#include <quarn/qmap.h>
#include <quarn/qstr.h>

#include "Variable.h"

class VariableDictionary
{
public:
	// Once set, create refuses new names; loading a difference file may still add some.
	bool locked = false;
	qmap<qstr, Variable> variables;

	// The process-wide dictionary of the game's state.
	static VariableDictionary& system();

	// Adds a variable to the system dictionary; throws when it is locked or holds the name.
	static void create(const qstr& name, const qstr& defaultValue, bool silent = false);
	// Every default of the system dictionary becomes its current value.
	static void freezeDefaults();

	// Throws _UnknownVariableException for a name it does not hold.
	Variable& get(const qstr& name);
	// The variable, added with empty value and default when missing.
	Variable& operator[](const qstr& name);

	// Takes every variable of the system dictionary (name, value and default, not its
	// listeners); variables only this one holds stay.
	void copyFromGlobal();
	// Every variable back to its default; listeners may veto.
	void reset(bool silent = false);

	// Applies a difference file from disk or from the game's resources. False, with nothing
	// changed, when checkCrc is on and the checksum line is missing or wrong; throws when
	// the file does not exist, and with the cause when it is there but cannot be read (a disk
	// file is opened once, without waiting, and read only when it is a regular file).
	bool loadDiff(const qstr& fileName, bool resetFirst, bool silent, bool checkCrc, bool fromResource);
	// loadDiff of a difference file's text read already; fileName only names it in the log.
	bool loadDiffText(const qstr& fileName, const qstr& text, bool resetFirst, bool silent, bool checkCrc);
	// The difference file's full text. A variable that would not read back as itself (a
	// line break in it, a name that splits or reads as a comment) is left out with an error line.
	qstr getDiffText() const;
	// Replaces the disk file with getDiffText() so that a crash leaves the old or the new
	// file whole; throws quarn::_file_could_not_open when it cannot be written.
	void saveDiff(const qstr& fileName) const;
};
