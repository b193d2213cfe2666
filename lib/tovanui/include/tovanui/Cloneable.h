#pragma once

namespace tovanui
{
	// The root of objects, animators, datasets and events: anything that can copy itself.
	class Cloneable
	{
	public:
		virtual ~Cloneable() = default;
		// A new copy, owned by the caller.
		virtual Cloneable* clone() = 0;
	};
}
