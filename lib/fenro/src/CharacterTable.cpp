/*
 * Keeps the lookup index in step with the map: each change to the map is followed by pointing,
 * dropping or rebuilding the index entries that hold a stored definition's address. A whole-table
 * copy rebuilds the index over its own map, because the other table's pointers lead into the other
 * map, and then copies the recorded pages across. Assigning a plain map rebuilds the index without
 * pages.
 */
#include "fenro/CharacterTable.h"

namespace fenro
{
	CharacterTable::CharacterTable(const CharacterTable& other)
	{
		*this = other;
	}

	CharacterTable& CharacterTable::operator=(const CharacterTable& other)
	{
		if (this != &other)
		{
			this->definitions = other.definitions;
			// setPage restores each page from other, and only for codes this table now defines.
			this->_reindex();
			for (const value_type& entry : this->definitions)
			{
				this->setPage(entry.first, other.pageOf(entry.first));
			}
		}
		return *this;
	}

	CharacterTable& CharacterTable::operator=(const Map& definitions)
	{
		if (&definitions != &this->definitions)
		{
			this->definitions = definitions;
			this->_reindex();
		}
		return *this;
	}

	void CharacterTable::setPage(unsigned int code, int page)
	{
		if (code < 256)
		{
			// The index and its pages are kept only for defined codes, so a page is never recorded
			// for an undefined code.
			if (this->latin[code].definition != nullptr)
			{
				this->latin[code].page = page;
			}
			return;
		}
		auto it = this->others.find(code);
		if (it != this->others.end())
		{
			it->second.page = page;
		}
	}

	CharacterDefinition& CharacterTable::operator[](unsigned int code)
	{
		CharacterDefinition& stored = this->definitions[code];
		// _index only sets the pointer, so a page already recorded for the code survives.
		this->_index(code, stored);
		return stored;
	}

	std::pair<CharacterTable::iterator, bool> CharacterTable::insert(const value_type& entry)
	{
		std::pair<iterator, bool> result = this->definitions.insert(entry);
		// When the code is already present, insert keeps the old definition and result.first
		// points to it, so the index points to the stored one.
		this->_index(result.first->first, result.first->second);
		return result;
	}

	size_t CharacterTable::erase(unsigned int code)
	{
		// The index entry goes first, so none is left holding the address of the erased
		// definition; its page is forgotten too.
		this->_forget(code);
		return this->definitions.erase(code);
	}

	CharacterTable::iterator CharacterTable::erase(const_iterator position)
	{
		this->_forget(position->first);
		return this->definitions.erase(position);
	}

	void CharacterTable::clear()
	{
		this->definitions.clear();
		this->_reindex();
	}

	void CharacterTable::_index(unsigned int code, const CharacterDefinition& stored)
	{
		// others[code] creates an entry with page -1 when the code is new; an existing entry keeps
		// its page.
		Entry& entry = (code < 256 ? this->latin[code] : this->others[code]);
		entry.definition = &stored;
	}

	void CharacterTable::_forget(unsigned int code)
	{
		if (code < 256)
		{
			this->latin[code] = Entry();
		}
		else
		{
			this->others.erase(code);
		}
	}

	void CharacterTable::_reindex()
	{
		this->latin.fill(Entry());
		this->others.clear();
		for (const value_type& entry : this->definitions)
		{
			this->_index(entry.first, entry.second);
		}
	}
}
