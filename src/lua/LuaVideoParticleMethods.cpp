// The operations of video and particle objects that are not properties: object.VideoObject's
// play, pause and stop of the engine's video object, and object.Particle.reset (also
// object.ParticleSystem.reset) of particle objects. Any other object is a "Class mismatch".
#include <theoraplayback/Timer.h>
#include <theoraplayback/VideoClip.h>
#include <tovanuiparticle/Particle.h>

#include "lua/LuaCppFunction.h"
#include "lua/LuaInterface.h"
#include "lua/LuaObject.h"
#include "lua/ScriptApi.h"
#include "objects/KelmVideoObject.h"

namespace
{
	// The object of argument 1 as a T; another class raises "Class mismatch".
	template <class T> T* objectArgument(lua_State* L)
	{
		T* object = dynamic_cast<T*>(lua_object::toObject(L, 1));
		if (object == nullptr)
		{
			LuaInterface::raiseError(L, "Class mismatch");
		}
		return object;
	}

	// The clip's timer; null while the video has no clip yet.
	theoraplayback::Timer* clipTimer(KelmVideoObject* video)
	{
		theoraplayback::VideoClip* clip = video->getClip();
		return (clip != nullptr ? clip->getTimer() : nullptr);
	}
}

namespace LuaInterface
{
	class play : public LuaCppFunction
	{
	public:
		void execute() override
		{
			if (theoraplayback::Timer* timer = clipTimer(objectArgument<KelmVideoObject>(this->L)))
			{
				timer->play();
			}
		}
	};

	class pause : public LuaCppFunction
	{
	public:
		void execute() override
		{
			if (theoraplayback::Timer* timer = clipTimer(objectArgument<KelmVideoObject>(this->L)))
			{
				timer->pause();
			}
		}
	};

	class stop : public LuaCppFunction
	{
	public:
		void execute() override { objectArgument<KelmVideoObject>(this->L)->stop(); }
	};

	class reset : public LuaCppFunction
	{
	public:
		void execute() override { objectArgument<tovanuiparticle::Particle>(this->L)->resetSystem(); }
	};
}

namespace lua_object
{
	using LuaInterface::LuaCppFunction;

	void registerVideoObjectFunctions()
	{
		LuaInterface::registrationPrefix = "object.VideoObject.";
		LuaCppFunction::registerEntry<LuaInterface::play>("play");
		LuaCppFunction::registerEntry<LuaInterface::pause>("pause");
		LuaCppFunction::registerEntry<LuaInterface::stop>("stop");
		LuaInterface::registrationPrefix = "";
	}

	// One entry point and instance for both tables.
	void registerParticleFunctions()
	{
		LuaInterface::registrationPrefix = "object.Particle.";
		LuaCppFunction::registerEntry<LuaInterface::reset>("reset");
		LuaInterface::registrationPrefix = "";
	}

	void registerParticleSystemFunctions()
	{
		LuaInterface::registrationPrefix = "object.ParticleSystem.";
		LuaCppFunction::registerEntry<LuaInterface::reset>("reset");
		LuaInterface::registrationPrefix = "";
	}
}
