/*
 * Plain widget with no drawing of its own; its copy constructor copies the base object but leaves
 * the scroll area and both scroll bars null rather than sharing the original's.
 */
#include "tovanui/Container.h"

namespace tovanui
{
	Container::Container(const qstr& name) :
		Object(name), scrollArea(nullptr), scrollBarH(nullptr), scrollBarV(nullptr)
	{
		this->debugColor = tovan::Color(255, 127, 0, 32);
	}

	Container::Container(const Container& other) :
		Object(other), scrollArea(nullptr), scrollBarH(nullptr), scrollBarV(nullptr)
	{
	}

	Container::~Container()
	{
	}

	Object* Container::createInstance(const qstr& name)
	{
		return new Container(name);
	}

	Container* Container::clone()
	{
		return new Container(*this);
	}

	qstr Container::getClassName() const
	{
		return "Container";
	}
}
