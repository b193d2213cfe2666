#pragma once
// The foundation's ordered map: std::map with value lookups and lookups with a default.

#include <map>

#include "quarn/qarray.h"

template <class K, class V> class qmap : public std::map<K, V>
{
public:
	using std::map<K, V>::map;
	qmap() = default;
	qmap(const std::map<K, V>& other) : std::map<K, V>(other) { }
	qmap(std::map<K, V>&& other) : std::map<K, V>(std::move(other)) { }

	bool hasKey(const K& key) const { return this->find(key) != this->end(); }

	// Whether any entry holds an equal value.
	bool hasValue(const V& value) const
	{
		for (const auto& entry : *this)
		{
			if (entry.second == value)
			{
				return true;
			}
		}
		return false;
	}

	// The key of the first entry, in key order, holding an equal value;
	// a default-constructed key when none does.
	K keyOf(const V& value) const
	{
		for (const auto& entry : *this)
		{
			if (entry.second == value)
			{
				return entry.first;
			}
		}
		return K();
	}

	// The value under key, or defaultValue when absent; the map is not changed.
	V tryGet(const K& key, V defaultValue) const
	{
		auto it = this->find(key);
		return (it != this->end() ? it->second : defaultValue);
	}

	// All keys, ascending.
	qarray<K> keys() const
	{
		qarray<K> result;
		result.reserve(this->size());
		for (const auto& entry : *this)
		{
			result.push_back(entry.first);
		}
		return result;
	}

	// All values, in the order of their keys.
	qarray<V> values() const
	{
		qarray<V> result;
		result.reserve(this->size());
		for (const auto& entry : *this)
		{
			result.push_back(entry.second);
		}
		return result;
	}
};
