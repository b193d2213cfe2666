#pragma once
// The foundation's double-ended queue: std::deque with a checked bulk removal from the front.

#include <deque>

#include "quarn/exception.h"

template <class T> class qdeque : public std::deque<T>
{
public:
	using std::deque<T>::deque;
	qdeque() = default;
	qdeque(const std::deque<T>& other) : std::deque<T>(other) { }
	qdeque(std::deque<T>&& other) : std::deque<T>(std::move(other)) { }

	// Removes and returns the first count elements, in order;
	// count above the size: _container_range_error(0, count).
	qdeque<T> removeFirst(int count)
	{
		if (count > (int)this->size())
		{
			throw quarn::_container_range_error(0, count, __FILE__, __LINE__);
		}
		if (count <= 0)
		{
			return qdeque<T>();
		}
		qdeque<T> result(this->begin(), this->begin() + count);
		this->erase(this->begin(), this->begin() + count);
		return result;
	}
};
