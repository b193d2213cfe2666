#pragma once
// The foundation's doubly linked list: std::list with checked ranges and removal by value.

#include <cstdint>
#include <iterator>
#include <list>

#include "quarn/exception.h"

template <class T> class qlist : public std::list<T>
{
public:
	using std::list<T>::list;
	qlist() = default;
	qlist(const std::list<T>& other) : std::list<T>(other) { }
	qlist(std::list<T>&& other) : std::list<T>(std::move(other)) { }

	// The count elements from start; count <= 0 gives an empty list.
	// A range outside the list: _container_range_error(start, count).
	qlist<T> sub(int start, int count) const
	{
		if (count <= 0)
		{
			return qlist<T>();
		}
		if (start < 0 || (int64_t)start + count > (int64_t)this->size())
		{
			throw quarn::_container_range_error(start, count, __FILE__, __LINE__);
		}
		auto first = std::next(this->begin(), start);
		return qlist<T>(first, std::next(first, count));
	}

	// Removes the first equal element; _container_element_not_found when none.
	void remove(const T& element)
	{
		for (auto it = this->begin(); it != this->end(); ++it)
		{
			if (*it == element)
			{
				this->erase(it);
				return;
			}
		}
		throw quarn::_container_element_not_found(__FILE__, __LINE__);
	}
};
