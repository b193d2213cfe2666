#pragma once
// A font's glyph definitions by code point, with an index beside them: layout asks for every
// character of a text several times, too often for a tree walk each time. Every change goes
// through the table, which keeps the index with it, so a font may fill, erase and clear its
// definitions directly and still finds every one.

#include <array>
#include <cstddef>
#include <unordered_map>
#include <utility>

#include <quarn/qarray.h>
#include <quarn/qmap.h>

#include "fenro/CharacterDefinition.h"

namespace fenro
{
	class CharacterTable
	{
	public:
		using Map = qmap<unsigned int, CharacterDefinition>;
		using value_type = Map::value_type;
		using iterator = Map::iterator;
		using const_iterator = Map::const_iterator;

		CharacterTable() = default;
		// The index points into its own map: a copy builds its own.
		CharacterTable(const CharacterTable& other);
		CharacterTable& operator=(const CharacterTable& other);
		CharacterTable& operator=(const Map& definitions);

		// The definition; null when there is none.
		const CharacterDefinition* lookup(unsigned int code) const
		{
			const Entry* entry = this->_find(code);
			return (entry != nullptr ? entry->definition : nullptr);
		}
		// The page recorded for the glyph; -1 when none was.
		int pageOf(unsigned int code) const
		{
			const Entry* entry = this->_find(code);
			return (entry != nullptr ? entry->page : -1);
		}
		// Records the page of a defined glyph; nothing for a code point without a definition.
		void setPage(unsigned int code, int page);

		// Changes, as on the map.
		CharacterDefinition& operator[](unsigned int code);
		std::pair<iterator, bool> insert(const value_type& entry);
		size_t erase(unsigned int code);
		iterator erase(const_iterator position);
		void clear();

		// Reads, as on the map; a definition may be changed in place through them.
		iterator begin() { return this->definitions.begin(); }
		iterator end() { return this->definitions.end(); }
		const_iterator begin() const { return this->definitions.begin(); }
		const_iterator end() const { return this->definitions.end(); }
		iterator find(unsigned int code) { return this->definitions.find(code); }
		const_iterator find(unsigned int code) const { return this->definitions.find(code); }
		CharacterDefinition& at(unsigned int code) { return this->definitions.at(code); }
		const CharacterDefinition& at(unsigned int code) const { return this->definitions.at(code); }
		size_t count(unsigned int code) const { return (this->lookup(code) != nullptr ? 1 : 0); }
		bool hasKey(unsigned int code) const { return (this->lookup(code) != nullptr); }
		size_t size() const { return this->definitions.size(); }
		bool empty() const { return this->definitions.empty(); }
		qarray<unsigned int> keys() const { return this->definitions.keys(); }
		const Map& map() const { return this->definitions; }
		operator const Map&() const { return this->definitions; }

	private:
		struct Entry
		{
			const CharacterDefinition* definition = nullptr;
			int page = -1;
		};

		Map definitions;
		// Code points below 256 by index, the others hashed.
		std::array<Entry, 256> latin{};
		std::unordered_map<unsigned int, Entry> others;

		const Entry* _find(unsigned int code) const
		{
			if (code < 256)
			{
				const Entry& entry = this->latin[code];
				return (entry.definition != nullptr ? &entry : nullptr);
			}
			auto it = this->others.find(code);
			return (it != this->others.end() ? &it->second : nullptr);
		}
		// Points the index at a stored definition (keeping a recorded page).
		void _index(unsigned int code, const CharacterDefinition& stored);
		void _forget(unsigned int code);
		// Builds the index anew over the map; no page is recorded after it.
		void _reindex();
	};
}
