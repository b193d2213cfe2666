#pragma once
// The one log of the system. A line carries a tag (the writing component's word)
// and a level: 1 debug, 2 warning, 3 error, 4 plain; other values print like 4.
// A line that passes the filters goes to standard output, to the current segment
// file on disk and to the callback, all under the log mutex, from any thread.
//
// On disk: while running, the text lives in numbered segment files in the folder
// <log file>.qlog; finalize joins them into the log file and removes the folder.

#include <atomic>

#include "quarn/qarray.h"
#include "quarn/qmutex.h"
#include "quarn/qstr.h"

namespace qlog
{
	// Callback type: the tag and the message as given to write, without brackets or newline.
	typedef void (*LogCallback)(const qstr& tag, const qstr& message);

	// Normalised path of the log file; empty while nothing goes to disk.
	extern qstr logFilename;
	// Extension of the log file's name; the segment files carry it.
	extern qstr logExtension;
	// Number of the segment being written.
	extern int currentSegment;
	// Lets debug-level lines through; off unless someone turns it on.
	extern std::atomic<bool> debugMode;
	// Tags let through; empty lets every tag through. Fill it before other threads log.
	extern qarray<qstr> tagFilter;
	// Called with every line that passes, on the thread that writes it and while
	// the log mutex is held. It must not log (the mutex is not re-entrant) and must
	// not touch state owned by another thread (such as the GUI): it should only
	// queue what it gets, for its owner to take on its own thread.
	// Set and cleared by plain assignment.
	extern std::atomic<LogCallback> logCallback;
	// Guards every line's output and the segment state.
	extern qmutex logMutex;

	// Writes one line; false when a filter dropped it.
	bool write(const qstr& tag, const qstr& message, int level = 4);
	// write with the prefix "ERROR: " (level 3), "WARNING: " (2) or "DEBUG: " (1).
	bool error(const qstr& tag, const qstr& message);
	bool warn(const qstr& tag, const qstr& message);
	bool debug(const qstr& tag, const qstr& message);
	// printf-style forms of write (level 4), error, warn and debug.
	bool writef(const qstr& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
	bool errorf(const qstr& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
	bool warnf(const qstr& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));
	bool debugf(const qstr& tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

	// Turns output to disk on. Segments left by an earlier run that ended without
	// finalize are first joined into the log file, so its text is kept; otherwise
	// the log file is created empty. Also makes a normal process exit finalize the log.
	void setLogFilename(const qstr& filename);
	// Joins the segments into the log file, removes the segment folder and turns
	// output to disk off. Does nothing when output to disk is off.
	void finalize();

	// A name from outside (a file name, a path, a link's target) as a log line may show it:
	// control characters and bytes that are no UTF-8 become visible escapes (\n, \x1b, \xff)
	// and the backslash itself \\ so that a name can neither split its line, nor forge another,
	// nor pass for an escape. Valid UTF-8 stays as it is.
	qstr escaped(const qstr& name);

	// Console output of one line, without the mutex and without the filters.
	void writeConsole(const qstr& tag, const qstr& message, int level);

	// Starts the level's console colour (only when standard output is a terminal).
	void setConsoleColor(int level);
	// Path of segment n.
	qstr getSegmentPath(int n);
	// Path of the segment the next line goes to; makes the folder and rolls over
	// to a new segment when the current one is full.
	qstr getCurrentSegmentPath();
}
