/*
 * Walks the tree depth-first, adding parents before children; a null object adds nothing.
 */
#pragma once
// The tree walk behind Session::collectObjectsOfType.

#include <tovanui/BaseObject.h>

template <class T> void Session::collectObjectsOfType(tovanui::BaseObject* object, qarray<T*>& list)
{
	if (object == nullptr)
	{
		return;
	}
	T* match = dynamic_cast<T*>(object);
	if (match != nullptr)
	{
		list.push_back(match);
	}
	for (tovanui::BaseObject* child : object->getChildren())
	{
		Session::collectObjectsOfType(child, list);
	}
}
