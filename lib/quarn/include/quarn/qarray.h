#pragma once
// The array type of every subsystem: std::vector with index access that also counts
// from the end, checked insertion and removal, search by value and a few helpers.

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "quarn/exception.h"
#include "quarn/qrandom.h"

template <class T> class qarray : public std::vector<T>
{
public:
	using std::vector<T>::vector;
	qarray() = default;
	qarray(const std::vector<T>& other) : std::vector<T>(other) { }
	qarray(std::vector<T>&& other) : std::vector<T>(std::move(other)) { }

	// The element at index; a negative index counts from the end (-1 is the last).
	// Out of range: _container_index_error with the index after the size was added.
	T& operator[](int index)
	{
		return this->std::vector<T>::operator[](this->_checkedIndex(index, __LINE__));
	}
	const T& operator[](int index) const
	{
		return this->std::vector<T>::operator[](this->_checkedIndex(index, __LINE__));
	}

	// Element 0; _container_index_error(0) when empty.
	T& first()
	{
		if (this->size() == 0)
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		return this->front();
	}
	const T& first() const
	{
		if (this->size() == 0)
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		return this->front();
	}

	bool contains(const T& element) const { return this->indexOf(element) >= 0; }

	// The first position holding an equal element, -1 when none.
	int indexOf(const T& element) const
	{
		for (int i = 0; i < (int)this->size(); ++i)
		{
			if (this->at(i) == element)
			{
				return i;
			}
		}
		return -1;
	}

	// The last position holding an equal element, -1 when none: found at once for what was
	// added last.
	int lastIndexOf(const T& element) const
	{
		for (int i = (int)this->size() - 1; i >= 0; --i)
		{
			if (this->at(i) == element)
			{
				return i;
			}
		}
		return -1;
	}

	// Every position holding an equal element, ascending.
	qarray<int> indicesOf(const T& element) const
	{
		qarray<int> result;
		for (int i = 0; i < (int)this->size(); ++i)
		{
			if (this->at(i) == element)
			{
				result.push_back(i);
			}
		}
		return result;
	}

	// Inserts before position index; index == size appends. Outside 0..size: _container_index_error.
	void insertAt(int index, const T& element)
	{
		if (index < 0 || index > (int)this->size())
		{
			throw quarn::_container_index_error(index, __FILE__, __LINE__);
		}
		this->insert(this->begin() + index, element);
	}
	void insertAt(int index, const qarray<T>& other)
	{
		if (index < 0 || index > (int)this->size())
		{
			throw quarn::_container_index_error(index, __FILE__, __LINE__);
		}
		this->insert(this->begin() + index, other.begin(), other.end());
	}

	// Removes and returns the element at index. Index at or above the size:
	// _container_index_error; a negative index: std::out_of_range.
	T removeAt(int index)
	{
		if (index >= (int)this->size())
		{
			throw quarn::_container_index_error(index, __FILE__, __LINE__);
		}
		T result = this->at(index);
		this->erase(this->begin() + index);
		return result;
	}

	// Removes and returns element 0; _container_index_error(0) when empty.
	T removeFirst()
	{
		if (this->size() == 0)
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		T result = this->front();
		this->erase(this->begin());
		return result;
	}

	// Removes and returns the first count elements; count above the size: _container_range_error(0, count).
	qarray<T> removeFirst(int count)
	{
		if (count > (int)this->size())
		{
			throw quarn::_container_range_error(0, count, __FILE__, __LINE__);
		}
		if (count <= 0)
		{
			return qarray<T>();
		}
		qarray<T> result(this->begin(), this->begin() + count);
		this->erase(this->begin(), this->begin() + count);
		return result;
	}

	// Removes and returns the last element; _container_index_error(0) when empty.
	T removeLast()
	{
		if (this->size() == 0)
		{
			throw quarn::_container_index_error(0, __FILE__, __LINE__);
		}
		T result = this->back();
		this->pop_back();
		return result;
	}

	// Removes the first equal element; _container_element_not_found when none.
	void remove(const T& element)
	{
		int index = this->indexOf(element);
		if (index < 0)
		{
			throw quarn::_container_element_not_found(__FILE__, __LINE__);
		}
		this->erase(this->begin() + index);
	}

	// For each element of other in order, removes the first equal element here.
	// A missing one raises _container_element_not_found; earlier removals stay made.
	void remove(const qarray<T>& other)
	{
		for (const T& element : other)
		{
			this->remove(element);
		}
	}

	// A copy with remove(other) applied.
	qarray<T> removed(const qarray<T>& other) const
	{
		qarray<T> result(*this);
		result.remove(other);
		return result;
	}

	// Removes every equal element; returns how many.
	int removeAll(const T& element)
	{
		qarray<int> indices = this->indicesOf(element);
		for (int i = (int)indices.size() - 1; i >= 0; --i)
		{
			this->erase(this->begin() + indices.at(i));
		}
		return (int)indices.size();
	}

	// Keeps only the first occurrence of each value, in order. Needs operator<: equal values
	// are found next to each other in sorted order, so a long folder listing costs n log n
	// rather than n squared.
	void removeDuplicates()
	{
		size_t count = this->size();
		std::vector<size_t> order(count);
		for (size_t i = 0; i < count; ++i)
		{
			order[i] = i;
		}
		// Stable: among equal values the first position comes first and is the one kept.
		std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return this->at(a) < this->at(b); });
		std::vector<bool> duplicate(count, false);
		for (size_t i = 1; i < count; ++i)
		{
			if (!(this->at(order[i - 1]) < this->at(order[i])))
			{
				duplicate[order[i]] = true;
			}
		}
		size_t kept = 0;
		for (size_t i = 0; i < count; ++i)
		{
			if (!duplicate[i])
			{
				if (kept != i)
				{
					this->at(kept) = std::move(this->at(i));
				}
				++kept;
			}
		}
		this->erase(this->begin() + (std::ptrdiff_t)kept, this->end());
	}

	qarray<T> removedDuplicates() const
	{
		qarray<T> result(*this);
		result.removeDuplicates();
		return result;
	}

	// A copy with other appended.
	qarray<T> operator+(const qarray<T>& other) const
	{
		qarray<T> result(*this);
		result.insert(result.end(), other.begin(), other.end());
		return result;
	}

	// Appends; chains.
	qarray<T>& operator<<(const T& element)
	{
		this->push_back(element);
		return *this;
	}

	// The count elements from start; count <= 0 gives an empty array.
	// A range outside the array: _container_range_error(start, count).
	qarray<T> sub(int start, int count) const
	{
		if (count <= 0)
		{
			return qarray<T>();
		}
		if (start < 0 || (int64_t)start + count > (int64_t)this->size())
		{
			throw quarn::_container_range_error(start, count, __FILE__, __LINE__);
		}
		return qarray<T>(this->begin() + start, this->begin() + start + count);
	}

	// A copy of an element picked by the process-wide generator;
	// _container_empty_error("random()") when empty.
	T random() const
	{
		if (this->size() == 0)
		{
			throw quarn::_container_empty_error("random()", __FILE__, __LINE__);
		}
		int64_t index = (int64_t)this->size() * quarn::qrand() / 32768;
		return this->at((size_t)index);
	}

	// An ascending sorted copy.
	qarray<T> sorted() const
	{
		qarray<T> result(*this);
		std::sort(result.begin(), result.end());
		return result;
	}

	// For an array of qstr: the elements with the separator between neighbours.
	qstr joined(const qstr& separator) const
	{
		qstr result;
		for (size_t i = 0; i < this->size(); ++i)
		{
			if (i > 0)
			{
				result += separator;
			}
			result += this->at(i);
		}
		return result;
	}

private:
	size_t _checkedIndex(int index, int line) const
	{
		int64_t actual = index;
		if (actual < 0)
		{
			actual += (int64_t)this->size();
		}
		if (actual < 0 || actual >= (int64_t)this->size())
		{
			throw quarn::_container_index_error((int)actual, __FILE__, line);
		}
		return (size_t)actual;
	}
};
