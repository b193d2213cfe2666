/*
 * Loads the Theora decoder shared library at run time and resolves each entry point by name into
 * the object's function-pointer fields. get() keeps one object per file name in a process-wide map
 * guarded by sharedMutex. It builds the object on the first request for the current name and
 * returns null while that object failed to load. useFileName only changes which name later get()
 * calls use, under the same mutex. Entries are never removed from the map, so a pointer handed out
 * stays valid for the process.
 */
#include "TheoraLibrary.h"

#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "theoraplayback/Log.h"

#ifndef THEORAPLAYBACK_THEORA_VERSION
#define THEORAPLAYBACK_THEORA_VERSION "unknown"
#endif

namespace theoraplayback
{
	namespace
	{
		std::mutex sharedMutex;
		std::string sharedFileName = TheoraLibrary::defaultFileName;
		// Every library get() opened, by file name: clips may still hold one after a change.
		std::map<std::string, std::unique_ptr<TheoraLibrary>> opened;

		// Casts the dlsym result to the entry's pointer type. A symbol that is absent leaves entry
		// null and adds its name to missing, comma-separated, so two absent symbols report as
		// "th_info_init, th_decode_free" in one message.
		template <typename Function>
		void find(void* handle, const char* name, Function& entry, std::string& missing)
		{
			entry = reinterpret_cast<Function>(dlsym(handle, name));
			if (entry == nullptr)
			{
				missing += (missing.empty() ? "" : ", ") + std::string(name);
			}
		}
	}

	const char* const TheoraLibrary::defaultFileName = "libtheoradec.so.1";

	TheoraLibrary::TheoraLibrary(const std::string& fileName)
	{
		// RTLD_NOW resolves every symbol now, so a broken library fails here rather than on its
		// first call. RTLD_LOCAL keeps its symbols out of the global lookup used by libraries
		// loaded later.
		this->handle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
		if (this->handle == nullptr)
		{
			// dlerror may return null, hence the fallback text.
			const char* reason = dlerror();
			this->error = "'" + fileName + "' cannot be opened: " + (reason != nullptr ? reason : "unknown reason");
			// Leaves the handle and every entry point null; isLoaded is false because error is now
			// non-empty.
			return;
		}
		std::string missing;
		find(this->handle, "th_version_string", this->version_string, missing);
		find(this->handle, "th_info_init", this->info_init, missing);
		find(this->handle, "th_info_clear", this->info_clear, missing);
		find(this->handle, "th_comment_init", this->comment_init, missing);
		find(this->handle, "th_comment_clear", this->comment_clear, missing);
		find(this->handle, "th_decode_headerin", this->decode_headerin, missing);
		find(this->handle, "th_decode_alloc", this->decode_alloc, missing);
		find(this->handle, "th_setup_free", this->setup_free, missing);
		find(this->handle, "th_decode_ctl", this->decode_ctl, missing);
		find(this->handle, "th_decode_packetin", this->decode_packetin, missing);
		find(this->handle, "th_decode_ycbcr_out", this->decode_ycbcr_out, missing);
		find(this->handle, "th_decode_free", this->decode_free, missing);
		find(this->handle, "th_granule_frame", this->granule_frame, missing);
		find(this->handle, "th_granule_time", this->granule_time, missing);
		// One absent symbol makes the whole object unusable, even though the handle stays open.
		if (!missing.empty())
		{
			this->error = "'" + fileName + "' lacks " + missing;
		}
	}

	// The library stays mapped until the process ends: decoder threads may still be leaving its
	// code, and the leak check at exit must still be able to name it.
	TheoraLibrary::~TheoraLibrary() = default;

	const TheoraLibrary* TheoraLibrary::get()
	{
		std::lock_guard<std::mutex> lock(sharedMutex);
		// operator[] inserts an empty pointer for a new name. The first call per name builds the
		// object, and later calls reuse it even after a failure, so a failure is logged once and
		// never retried.
		std::unique_ptr<TheoraLibrary>& library = opened[sharedFileName];
		if (library == nullptr)
		{
			library = std::make_unique<TheoraLibrary>(sharedFileName);
			if (library->isLoaded())
			{
				log("Loaded the Theora decoder library: " + std::string(library->version_string()));
			}
			else
			{
				log("Unable to load the Theora decoder library, videos cannot be played: " + library->getError());
			}
		}
		return (library->isLoaded() ? library.get() : nullptr);
	}

	// Comes from the build's macro, or "unknown" when the build defines none.
	const char* TheoraLibrary::builtVersion()
	{
		return THEORAPLAYBACK_THEORA_VERSION;
	}

	void TheoraLibrary::useFileName(const std::string& fileName)
	{
		std::lock_guard<std::mutex> lock(sharedMutex);
		// Only later get() calls see the new name; objects already in the map stay there.
		sharedFileName = fileName;
	}
}
