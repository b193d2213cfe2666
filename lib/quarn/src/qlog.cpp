#include "quarn/qlog.h"

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "quarn/exception.h"
#include "quarn/File.h"
#include "quarn/qdir.h"
#include "quarn/qrdir.h"

namespace qlog
{
	// Built before any other static object of the program, which may log while it is built.
	qstr logFilename __attribute__((init_priority(150)));
	qstr logExtension __attribute__((init_priority(150)));
	int currentSegment = 0;
	std::atomic<bool> debugMode(false);
	qarray<qstr> tagFilter __attribute__((init_priority(150)));
	std::atomic<LogCallback> logCallback(nullptr);
	qmutex logMutex __attribute__((init_priority(150)));

	static const int SEGMENT_SIZE_LIMIT = 0x20000;
	// The last line could not be written to disk.
	static bool diskFailing = false;

	static bool consoleIsTerminal()
	{
		static const bool terminal = (isatty(fileno(stdout)) != 0);
		return terminal;
	}

	void setConsoleColor(int level)
	{
		if (!consoleIsTerminal())
		{
			return;
		}
		const char* color = "\033[97m"; // white
		switch (level)
		{
		case 1: color = "\033[92m"; break; // green
		case 2: color = "\033[93m"; break; // yellow
		case 3: color = "\033[91m"; break; // red
		default: break;
		}
		fputs(color, stdout);
	}

	qstr escaped(const qstr& name)
	{
		static const char digits[] = "0123456789abcdef";
		qstr result;
		result.reserve(name.size());
		int position = 0;
		while (position < (int)name.size())
		{
			int length = 1;
			const unsigned int code = name.checkedUnicodeChar(position, length);
			const unsigned char byte = (unsigned char)name.data()[position];
			// A byte of 0x80 or above alone is no UTF-8. The C1 controls (U+0080 to U+009F) are,
			// yet a terminal may take one for the start of a command, as it takes ESC.
			const bool shownAsIs = !(length == 1 && byte >= 0x80) && code >= 0x20 && code != 0x7F && !(code >= 0x80 && code < 0xA0);
			if (code == '\\')
			{
				result += "\\\\";
			}
			else if (shownAsIs)
			{
				result.append(name.data() + position, (size_t)length);
			}
			else
			{
				// Every byte of a control, and a byte that is no UTF-8, alone.
				for (int i = 0; i < length; ++i)
				{
					const unsigned char shown = (unsigned char)name.data()[position + i];
					switch (shown)
					{
					case '\n': result += "\\n"; break;
					case '\r': result += "\\r"; break;
					case '\t': result += "\\t"; break;
					default:
						result += "\\x";
						result += digits[shown >> 4];
						result += digits[shown & 0x0F];
						break;
					}
				}
			}
			position += length;
		}
		return result;
	}

	void writeConsole(const qstr& tag, const qstr& message, int level)
	{
		// One stdio lock around the whole line, so a report written without the
		// log mutex cannot split it.
		flockfile(stdout);
		setConsoleColor(level);
		if (!tag.empty())
		{
			fputc('[', stdout);
			fputs(tag.c_str(), stdout);
			fputs("] ", stdout);
		}
		fputs(message.c_str(), stdout);
		if (consoleIsTerminal())
		{
			// Leave the terminal as we found it.
			fputs("\033[0m", stdout);
		}
		fputc('\n', stdout);
		fflush(stdout);
		funlockfile(stdout);
	}

	qstr getSegmentPath(int n)
	{
		return logFilename + ".qlog/" + qstr(n) + "." + logExtension;
	}

	qstr getCurrentSegmentPath()
	{
		qstr folder = logFilename + ".qlog";
		if (!qdir::exists(folder, true))
		{
			qdir::create(folder);
		}
		qstr path = getSegmentPath(currentSegment);
		if (quarn::File::getSize(path) > SEGMENT_SIZE_LIMIT)
		{
			++currentSegment;
			path = getSegmentPath(currentSegment);
			quarn::File::createOrClear(path);
		}
		return path;
	}

	// The segment folder's own failure says more than the open that followed it.
	static qstr whyNotWritten(const quarn::exception& e)
	{
		qstr folder = logFilename + ".qlog";
		if (!qdir::exists(folder, true) && mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
		{
			return "its folder '" + folder + "' cannot be made: " + qstr(strerror(errno));
		}
		return e.getMessage();
	}

	static qstr diskText(const qstr& tag, const qstr& message)
	{
		return (tag.empty() ? message : "[" + tag + "] " + message);
	}

	bool write(const qstr& tag, const qstr& message, int level)
	{
		if (level == 1 && !debugMode.load())
		{
			return false;
		}
		if (!tag.empty() && tagFilter.size() > 0 && !tagFilter.contains(tag))
		{
			return false;
		}
		qmutex::ScopeLock lock(&logMutex);
		writeConsole(tag, message, level);
		if (!logFilename.empty())
		{
			try
			{
				quarn::File segment;
				segment.open(getCurrentSegmentPath(), quarn::File::Append);
				// Written raw: a formatted write would drop very long lines.
				segment.writeLine(diskText(tag, message));
				segment.close();
				diskFailing = false;
			}
			catch (quarn::exception& e)
			{
				// Said once: a read-only or full disk would fail every line the same way.
				if (!diskFailing)
				{
					diskFailing = true;
					writeConsole("quarn", "ERROR: The log cannot be written to '" + logFilename + "' (" + whyNotWritten(e) +
						"); until it can, it goes to the console only.", 3);
				}
			}
		}
		LogCallback callback = logCallback.load();
		if (callback != nullptr)
		{
			try
			{
				callback(tag, message);
			}
			catch (quarn::exception& e)
			{
				writeConsole("FATAL", e.getMessage(), 3);
				throw;
			}
		}
		return true;
	}

	bool error(const qstr& tag, const qstr& message)
	{
		return write(tag, "ERROR: " + message, 3);
	}

	bool warn(const qstr& tag, const qstr& message)
	{
		return write(tag, "WARNING: " + message, 2);
	}

	bool debug(const qstr& tag, const qstr& message)
	{
		return write(tag, "DEBUG: " + message, 1);
	}

	bool writef(const qstr& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		qstr message = qvsprintf(format, args);
		va_end(args);
		return write(tag, message, 4);
	}

	bool errorf(const qstr& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		qstr message = qvsprintf(format, args);
		va_end(args);
		return error(tag, message);
	}

	bool warnf(const qstr& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		qstr message = qvsprintf(format, args);
		va_end(args);
		return warn(tag, message);
	}

	bool debugf(const qstr& tag, const char* format, ...)
	{
		va_list args;
		va_start(args, format);
		qstr message = qvsprintf(format, args);
		va_end(args);
		return debug(tag, message);
	}

	// Joins segments 0 to currentSegment into the log file and removes the folder.
	static void joinSegments()
	{
		quarn::File log;
		log.open(logFilename, quarn::File::Write);
		for (int n = 0; n <= currentSegment; ++n)
		{
			qstr path = getSegmentPath(n);
			qstr text = (quarn::File::exists(path, true) ? quarn::File::read(path) :
				"\n[ERROR]\n\nLog segment file '" + path + "' not found!!\n\n[-----]\n\n");
			log.writeRaw(text.data(), (int)text.size());
		}
		log.close();
		qdir::remove(logFilename + ".qlog");
		currentSegment = 0;
	}

	// A process that ends through exit() (a fatal error box, for one) keeps its log.
	static void finalizeAtExit()
	{
		try
		{
			finalize();
		}
		catch (quarn::exception& e)
		{
			writeConsole("FATAL", e.getMessage(), 3);
		}
	}

	// Highest segment number among the files of the segment folder; -1 when there is none.
	static int lastSegmentOnDisk()
	{
		int last = -1;
		qstr suffix = "." + logExtension;
		for (const qstr& name : qdir::files(logFilename + ".qlog"))
		{
			if (!name.endsWith(suffix))
			{
				continue;
			}
			qstr number = name.substr(0, name.size() - suffix.size());
			// A stray huge number must not make the join write a mark for every missing segment.
			if (number.empty() || number.size() > 5 || number.find_first_not_of("0123456789") != std::string::npos)
			{
				continue;
			}
			last = std::max(last, number.toInt());
		}
		return last;
	}

	void setLogFilename(const qstr& filename)
	{
		qstr normalized = qrdir::normalize(filename);
		qmutex::ScopeLock lock(&logMutex);
		logFilename = normalized;
		diskFailing = false;
		logExtension = quarn::FileBase::extensionOf(filename);
		qstr folder = logFilename + ".qlog";
		bool joined = false;
		if (qdir::exists(folder, true))
		{
			// Segments left by a run that did not finalize (a crash): keep their text.
			int last = lastSegmentOnDisk();
			if (last >= 0)
			{
				currentSegment = last;
				try
				{
					joinSegments();
					joined = true;
					writeConsole("quarn", "WARNING: The log of an earlier run was not finished; its segments were joined into '" + logFilename + "'.", 2);
				}
				catch (quarn::exception& e)
				{
					writeConsole("FATAL", e.getMessage(), 3);
				}
				currentSegment = 0;
			}
			if (!joined)
			{
				qdir::remove(folder);
			}
		}
		if (!joined)
		{
			quarn::File::createOrClear(logFilename);
		}
		static bool exitHookInstalled = false;
		if (!exitHookInstalled)
		{
			exitHookInstalled = true;
			atexit(finalizeAtExit);
		}
	}

	void finalize()
	{
		qmutex::ScopeLock lock(&logMutex);
		if (logFilename.empty())
		{
			return;
		}
		// Without segments no line reached the disk (none yet, or a read-only folder): the log
		// file stays as it is. A log whose folder was deleted while it ran has its segments
		// made again, and is joined into a new file.
		if (qdir::exists(logFilename + ".qlog", true))
		{
			try
			{
				joinSegments();
			}
			catch (quarn::exception& e)
			{
				writeConsole("quarn", "ERROR: The log could not be joined into '" + logFilename + "': " + e.getMessage(), 3);
			}
		}
		// Later lines would start segments nothing joins; a later run would then
		// join them over this log.
		logFilename = "";
		diskFailing = false;
	}
}
