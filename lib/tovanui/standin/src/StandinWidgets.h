#pragma once
// Stand-ins for the widget classes still to come: each knows its name and how to create itself,
// nothing more.

#include "tovanui/Object.h"

// One stand-in widget class: an Object that reports the class name.
#define KELM_STANDIN_WIDGET(ClassName) \
	class ClassName : public Object \
	{ \
	public: \
		ClassName(const qstr& name) : Object(name) { } \
		static Object* createInstance(const qstr& name) { return new ClassName(name); } \
		ClassName* clone() override { return new ClassName(*this); } \
		qstr getClassName() const override { return #ClassName; } \
	};

namespace tovanui
{
}

#undef KELM_STANDIN_WIDGET
