#pragma once
// An object class joined with a mix-in (the label or the button base): the mix-in's dataset
// and event triggers are answered by the object part, so both halves fire the same events.

#include <quarn/qstr.h>
#include <tovan/InputTypes.h>
#include <vekta/Vector2.h>

namespace tovanui
{
	class Dataset;

	template <class Base, class MixIn> class WithMixIn : public Base, public MixIn
	{
	public:
		WithMixIn(const qstr& name) : Base(name), MixIn() { }
		WithMixIn(const WithMixIn& other) = default;

		Dataset* getDataset() const override { return Base::getDataset(); }
		bool triggerEvent(const qstr& type, void* userData) override { return Base::triggerEvent(type, userData); }
		bool triggerEvent(const qstr& type, const qstr& string, void* userData) override
		{
			return Base::triggerEvent(type, string, userData);
		}
		bool triggerEvent(const qstr& type, int buttonCode, const qstr& string, void* userData) override
		{
			return Base::triggerEvent(type, buttonCode, string, userData);
		}
		bool triggerEvent(const qstr& type, tovan::Key keyCode, const vekta::Vector2& position, const qstr& string, void* userData) override
		{
			return Base::triggerEvent(type, keyCode, position, string, userData);
		}
		bool triggerEvent(const qstr& type, tovan::Key keyCode, const qstr& string) override
		{
			return Base::triggerEvent(type, keyCode, string);
		}
		bool triggerEvent(const qstr& type, tovan::Key keyCode) override { return Base::triggerEvent(type, keyCode); }
	};
}
