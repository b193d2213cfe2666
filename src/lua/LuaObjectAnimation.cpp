// The animation calls of the object table: each replaces the running animation of its kind,
// or, with a delay other than 0, queues one more after the delay.
#include <cmath>

#include <tovanui/Object.h>

#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"

namespace lua_object
{
	struct AnimationCall
	{
		// The checked GUI target; an animator raises before the struct is returned.
		tovanui::Object* object;
		// The targets, the speed and the delay, as many as the call takes; absent ones are 0.
		float values[4];
		// The delay is not exactly 0: the queued form.
		bool queued;
	};

	// Checks the arguments of an animation call with `targets` target values.
	static AnimationCall readAnimationCall(lua_State* L, const char* name, int targets)
	{
		// The object, the targets, the speed and the delay: 4 arguments for one target and 5 for
		// two, with the delay allowed to be left out.
		int count = targets + 3;
		LuaInterface::checkArgCountRange(L, count - 1, count, name, targets == 1 ? "onnn" : "onnnn");
		tovanui::BaseObject* base = toObject(L, 1);
		AnimationCall call;
		call.object = dynamic_cast<tovanui::Object*>(base);
		if (call.object == nullptr)
		{
			LuaInterface::raiseError(L, "Trying to animate object type '" + base->getClassName() + "', animator types cannot be animated.");
		}
		for (int i = 0; i < 4; ++i)
		{
			// For one target count is 4, so arguments 2 to 4 fill values[0..2] and values[3] stays
			// 0: moveX(obj, 100, 2) gives {100, 2, 0, 0}.
			call.values[i] = (i + 2 <= count ? (float)lua_tonumber(L, i + 2) : 0.0f);
		}
		// A missing delay reads as 0 and gives the replacing form. The test is made on the float,
		// so a delay of 1e-50 rounds to 0 and is not queued.
		call.queued = ((float)lua_tonumber(L, count) != 0.0f);
		return call;
	}

	// Pointers to members let one body serve every single-value animation, with the object chosen
	// at the call.
	typedef void (tovanui::Object::*StopCall)();
	typedef tovanui::Animator* (tovanui::Object::*PlainCall)(float target, float speed);
	typedef tovanui::Animator* (tovanui::Object::*QueuedCall)(float target, float speed, float delay);

	// The calls that drive one value: stop and replace, or queue.
	static int animateOne(lua_State* L, const char* name, StopCall stop, PlainCall plain, QueuedCall queued)
	{
		AnimationCall c = readAnimationCall(L, name, 1);
		if (c.queued)
		{
			(c.object->*queued)(c.values[0], c.values[1], c.values[2]);
			return 0;
		}
		(c.object->*stop)();
		(c.object->*plain)(c.values[0], c.values[1]);
		return 0;
	}

	int moveX(lua_State* L)
	{
		return animateOne(L, "object.moveX", &tovanui::Object::moveXStop, &tovanui::Object::moveX, &tovanui::Object::moveXQueue);
	}

	int moveY(lua_State* L)
	{
		return animateOne(L, "object.moveY", &tovanui::Object::moveYStop, &tovanui::Object::moveY, &tovanui::Object::moveYQueue);
	}

	int move(lua_State* L)
	{
		AnimationCall c = readAnimationCall(L, "object.move", 2);
		if (c.queued)
		{
			// The values hold x, y, speed and delay in argument order.
			c.object->moveQueue(c.values[0], c.values[1], c.values[2], c.values[3]);
			return 0;
		}
		c.object->moveStop();
		c.object->move(c.values[0], c.values[1], c.values[2]);
		return 0;
	}

	int resizeX(lua_State* L)
	{
		return animateOne(L, "object.resizeX", &tovanui::Object::resizeXStop, &tovanui::Object::resizeX, &tovanui::Object::resizeXQueue);
	}

	int resizeY(lua_State* L)
	{
		return animateOne(L, "object.resizeY", &tovanui::Object::resizeYStop, &tovanui::Object::resizeY, &tovanui::Object::resizeYQueue);
	}

	int resize(lua_State* L)
	{
		AnimationCall c = readAnimationCall(L, "object.resize", 2);
		if (c.queued)
		{
			// Width and height are queued separately with the same speed and delay.
			c.object->resizeXQueue(c.values[0], c.values[2], c.values[3]);
			c.object->resizeYQueue(c.values[1], c.values[2], c.values[3]);
			return 0;
		}
		// One stop covers both sizes, then each axis gets its own animation at the shared speed.
		c.object->resizeStop();
		c.object->resizeX(c.values[0], c.values[2]);
		c.object->resizeY(c.values[1], c.values[2]);
		return 0;
	}

	int scaleX(lua_State* L)
	{
		return animateOne(L, "object.scaleX", &tovanui::Object::scaleXStop, &tovanui::Object::scaleX, &tovanui::Object::scaleXQueue);
	}

	int scaleY(lua_State* L)
	{
		return animateOne(L, "object.scaleY", &tovanui::Object::scaleYStop, &tovanui::Object::scaleY, &tovanui::Object::scaleYQueue);
	}

	int scale(lua_State* L)
	{
		AnimationCall c = readAnimationCall(L, "object.scale", 1);
		if (c.queued)
		{
			// One target drives both axes: scale(obj, 2, 0.5) scales X and Y towards 2 at speed
			// 0.5.
			c.object->scaleXQueue(c.values[0], c.values[1], c.values[2]);
			c.object->scaleYQueue(c.values[0], c.values[1], c.values[2]);
			return 0;
		}
		c.object->scaleXStop();
		c.object->scaleYStop();
		c.object->scaleX(c.values[0], c.values[1]);
		c.object->scaleY(c.values[0], c.values[1]);
		return 0;
	}

	int rotate(lua_State* L)
	{
		return animateOne(L, "object.rotate", &tovanui::Object::rotateStop, &tovanui::Object::rotate, &tovanui::Object::rotateQueue);
	}

	// The number truncated towards zero, its low eight bits: 300 gives 44, -1 gives 255.
	static unsigned char alphaByte(float value)
	{
		if (!std::isfinite(value))
		{
			// Infinity and NaN become 0.
			return 0;
		}
		// fmod keeps the sign, so negatives are shifted up: -300 gives fmod -44, plus 256 is 212.
		// A fraction is dropped first, so 255.9 gives 255.
		double low = std::fmod(std::trunc((double)value), 256.0);
		return (unsigned char)(low < 0.0 ? low + 256.0 : low);
	}

	int fade(lua_State* L)
	{
		AnimationCall c = readAnimationCall(L, "object.fade", 1);
		unsigned char alpha = alphaByte(c.values[0]);
		if (c.queued)
		{
			// The target reaches the object as a byte; values[1] is the speed and values[2] the
			// delay.
			c.object->fadeAlphaQueue(alpha, c.values[1], c.values[2]);
			return 0;
		}
		c.object->fadeAlphaStop();
		c.object->fadeAlpha(alpha, c.values[1]);
		return 0;
	}

	int isAnimated(lua_State* L)
	{
		LuaInterface::checkArgCount(L, 1, "object.isAnimated", "o");
		// Uses toObject rather than asGuiObject, so an animator can be asked too.
		lua_pushboolean(L, toObject(L, 1)->isAnimated());
		return 1;
	}
}
