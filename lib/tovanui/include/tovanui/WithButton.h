#pragma once
// An object class with the button mix-in: the mix-in's accessors (name, hit test, focus
// index, parent) answered by the object part, besides its dataset and triggers. It adds no
// behaviour; the widget routes its update and input handlers to the mix-in itself.

#include "tovanui/ButtonBase.h"
#include "tovanui/Object.h"
#include "tovanui/WithMixIn.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	template <class Base> class WithButton : public WithMixIn<Base, ButtonBase>
	{
	public:
		WithButton(const qstr& name) : WithMixIn<Base, ButtonBase>(name) { }
		WithButton(const WithButton& other) = default;

		qstr getName() const override { return BaseObject::getName(); }
		bool isCursorInside() override { return this->isPointInside(getCursorPosition()); }
		int getFocusIndex() const override { return Base::getFocusIndex(); }
		Object* getParent() const override { return BaseObject::getParent(); }
	};
}
