#pragma once
// Objects the user interface builds in code (overlays, message boxes): created with their
// rectangle and registered in a dataset, as the dataset loader would.

#include <quarn/qstr.h>
#include <tovanui/Dataset.h>
#include <tovanui/Object.h>

namespace UIObjects
{
	// A new object with its rectangle (anchored children following, "Resized" told),
	// registered in the dataset.
	template <class T> T* create(tovanui::Dataset* dataset, const qstr& name, float x, float y, float width, float height)
	{
		T* object = new T(name);
		object->setRect(x, y, width, height);
		dataset->registerObjects(object);
		return object;
	}

	// The object keeps its distance to all four sides of its parent when the parent is resized.
	inline void anchorAllSides(tovanui::Object* object)
	{
		object->setAnchorLeft(true);
		object->setAnchorRight(true);
		object->setAnchorTop(true);
		object->setAnchorBottom(true);
	}
}
