#pragma once
// Each TinyXML object gets one wrapper, made on first request and kept by its owner,
// so that repeated lookups hand out the same pointer.

#include <quarn/qmap.h>

namespace qxml
{
	// The wrapper of raw in cache, made as Wrapper(owner, raw) when there is none yet; nullptr for no raw.
	template <typename Wrapper, typename Owner, typename Raw>
	Wrapper* wrapperOf(qmap<Raw*, Wrapper*>& cache, Owner* owner, Raw* raw)
	{
		if (raw == nullptr)
		{
			return nullptr;
		}
		auto it = cache.find(raw);
		if (it != cache.end())
		{
			return it->second;
		}
		Wrapper* wrapper = new Wrapper(owner, raw);
		cache[raw] = wrapper;
		return wrapper;
	}
}
