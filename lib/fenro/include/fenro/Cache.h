#pragma once
// A bounded store of finished results, looked up by key and evicted oldest first. The
// limit counts distinct hash values; entries whose hashes collide share one array, so
// the number of entries may run a little above it. Each entry is held once: the age
// list keeps only keys.

#include <utility>

#include <quarn/qarray.h>
#include <quarn/qlist.h>
#include <quarn/qmap.h>

namespace fenro
{
	// T has a field key with hash() and operator==, and a field value.
	template <class T> class Cache
	{
	public:
		Cache() : maxSize(1000) { }

		// The limit applied by update; negative means no limit.
		void setMaxSize(int value) { this->maxSize = value; }
		int getMaxSize() const { return this->maxSize; }

		// Finds an entry with an equal key and copies its value into entry.
		bool get(T& entry) const
		{
			const T* found = this->find(entry.key);
			if (found == nullptr)
			{
				return false;
			}
			entry.value = found->value;
			return true;
		}

		// The stored entry with an equal key, without copying; null when none. The pointer
		// holds until the cache next changes.
		const T* find(const decltype(T::key)& key) const
		{
			auto it = this->data.find(key.hash());
			if (it == this->data.end())
			{
				return nullptr;
			}
			for (const T& candidate : it->second)
			{
				if (candidate.key == key)
				{
					return &candidate;
				}
			}
			return nullptr;
		}

		// Appends the entry without looking for an equal one; callers ask get first. Taken by
		// value so a caller can move it in (a text's quads run to many kilobytes).
		void add(T entry)
		{
			unsigned int hash = entry.key.hash();
			this->order.push_back(Age{hash, entry.key});
			this->data[hash].push_back(std::move(entry));
		}

		// Evicts the oldest entries while more hash values are held than the limit allows.
		void update()
		{
			if (this->maxSize < 0)
			{
				return;
			}
			int excess = this->size() - this->maxSize;
			for (int i = 0; i < excess && !this->order.empty(); ++i)
			{
				Age oldest = this->order.front();
				this->order.pop_front();
				auto it = this->data.find(oldest.hash);
				if (it == this->data.end())
				{
					continue;
				}
				qarray<T>& entries = it->second;
				for (size_t j = 0; j < entries.size(); ++j)
				{
					if (entries.at(j).key == oldest.key)
					{
						entries.erase(entries.begin() + j);
						break;
					}
				}
				if (entries.empty())
				{
					this->data.erase(it);
				}
			}
		}

		void clear()
		{
			this->data.clear();
			this->order.clear();
		}

		// The number of distinct hash values held.
		int size() const { return (int)this->data.size(); }
		// The number of entries held.
		int entryCount() const { return (int)this->order.size(); }

	private:
		struct Age
		{
			unsigned int hash;
			decltype(T::key) key;
		};

		int maxSize;
		qmap<unsigned int, qarray<T>> data;
		// Keys of the entries, oldest first.
		qlist<Age> order;
	};
}
