/*
 * Gathers facts about the machine. CPU architecture and pointer width come straight from the
 * process; the rest comes from the windowing library's system metrics. Everything is gathered once
 * into a shared record that callers receive by copy. A mutex guards the record, and an empty
 * locale marks it as not yet gathered.
 */
#include "tovan/SystemInfo.h"

#include <sys/utsname.h>

#include <mutex>

#include <kelmwin/SystemMetrics.h>
#include <kelmwin/Video.h>
#include <quarn/qlog.h>

#include "tovan/tovanMain.h"

namespace tovan
{
	static SystemInfo info;
	// The texture loader may ask from another thread than the one that gathers.
	static std::mutex infoMutex;

	// Defaults that hold until getSystemInfo fills the record: one core, 256 of RAM and no DPI.
	SystemInfo::SystemInfo() : cpuArch(getPlatformArchitecture()), architectureBits(getPlatformBits()), osVersion(1.0f),
		cpuCores(1), ram(256), displayDpi(0.0f)
	{
	}

	qstr getPlatformArchitecture()
	{
		struct utsname names;
		if (uname(&names) != 0)
		{
			return "";
		}
		return qstr(names.machine);
	}

	int getPlatformBits()
	{
		// The number of bits in a pointer, for example 64 in a 64-bit build.
		return (int)(sizeof(void*) * 8);
	}

	bool hasDisplay()
	{
		return kelmwin::initVideo();
	}

	SystemInfo getSystemInfo()
	{
		std::lock_guard<std::mutex> lock(infoMutex);
		// Gathering happens only once: the locale falls back to "en", so after the first call it
		// is never empty.
		if (info.locale == "")
		{
			kelmwin::SystemMetrics metrics = kelmwin::querySystemMetrics();
			info.name = "Linux";
			// Major and minor are joined as "a.b" and parsed, so 5 and 15 give 5.15.
			info.osVersion = qsprintf("%d.%d", metrics.osMajor, metrics.osMinor).toFloat();
			info.cpuArch = getPlatformArchitecture();
			info.architectureBits = getPlatformBits();
			info.cpuCores = metrics.processorCount;
			// RAM keeps its default when the metrics report none.
			if (metrics.totalMemoryMb > 0)
			{
				info.ram = metrics.totalMemoryMb;
			}
			info.displayResolution.set((float)metrics.displayWidth, (float)metrics.displayHeight);
			info.displayDpi = 96.0f;
			info.locale = "en";
			if (metrics.locale != "")
			{
				info.locale = qstr(metrics.locale);
			}
			info.localeVariant = qstr(metrics.localeVariant);
			// For example, "EN" and "us" become "en" and "US".
			info.locale = info.locale.lowered();
			info.localeVariant = info.localeVariant.uppered();
		}
		return info;
	}

	qstr getPackageName()
	{
		qlog::warn(logTag, "Cannot use getPackageName() on this platform.");
		return "";
	}
}
