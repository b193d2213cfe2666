// Calls from the engine into scripts: the error handler every protected call takes, and the
// named call that frame handlers go through, once a frame for ui.update and a scene's
// OnUpdate. The named call keeps, per interpreter, each dotted name it was asked already cut
// into interned strings, so a frame's call makes no string for the interpreter; the tables
// along the name are still looked up every call, since a script may replace any of them.
#include "lua/LuaError.h"
#include "lua/LuaInterface.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace LuaInterface
{
	// The error handler of every call into a script: debug.traceback as it stands when the
	// error comes, begun at the level that raised it, as if it were the handler itself; the
	// message as it is when a script took it away.
	static int tracebackHandler(lua_State* L)
	{
		lua_pushliteral(L, "debug");
		lua_rawget(L, LUA_GLOBALSINDEX);
		if (!lua_istable(L, -1))
		{
			lua_settop(L, 1);
			return 1;
		}
		lua_pushliteral(L, "traceback");
		lua_rawget(L, -2);
		if (!lua_isfunction(L, -1))
		{
			lua_settop(L, 1);
			return 1;
		}
		lua_pushvalue(L, 1);
		if (lua_iscfunction(L, -2))
		{
			// Level 1 would be this handler.
			lua_pushinteger(L, 2);
			lua_call(L, 2, 1);
		}
		else
		{
			lua_call(L, 1, 1);
		}
		return 1;
	}

	namespace
	{
		// A dotted name as the interpreter's strings, each held by a registry reference.
		struct CutName
		{
			uint64_t hash = 0;
			std::string environment;
			std::string name;
			// None for the globals, else the text before the first dot and the rest, as
			// loadBuffer finds an environment.
			std::vector<int> environmentKeys;
			std::vector<int> nameKeys;
		};

		// What the calls keep for one interpreter: the handler and the names cut so far.
		class CallCache
		{
		public:
			explicit CallCache(lua_State* L) : L(L)
			{
				this->slots.assign(2 * maximumNames, -1);
				this->names.reserve(maximumNames);
				this->indexKey = this->keep("__index", 7);
			}

			// The handler closure on top of the stack, made again when a script took the
			// registry's copy away.
			void pushHandler()
			{
				lua_rawgeti(this->L, LUA_REGISTRYINDEX, this->handlerRef);
				if (lua_tocfunction(this->L, -1) == &tracebackHandler)
				{
					return;
				}
				lua_pop(this->L, 1);
				lua_pushcfunction(this->L, &tracebackHandler);
				lua_pushvalue(this->L, -1);
				if (this->handlerRef == LUA_NOREF)
				{
					this->handlerRef = luaL_ref(this->L, LUA_REGISTRYINDEX);
				}
				else
				{
					lua_rawseti(this->L, LUA_REGISTRYINDEX, this->handlerRef);
				}
			}

			const CutName& find(const char* environment, size_t environmentSize, const char* name, size_t nameSize)
			{
				uint64_t hash = (words(environment, environmentSize) * 0x9E3779B97F4A7C15ull) ^ words(name, nameSize) ^ (environmentSize << 32)
					^ nameSize;
				hash *= 0xC2B2AE3D27D4EB4Full;
				hash ^= hash >> 29;
				size_t mask = this->slots.size() - 1;
				for (size_t slot = hash & mask;; slot = (slot + 1) & mask)
				{
					int index = this->slots[slot];
					if (index < 0)
					{
						break;
					}
					const CutName& cut = this->names[index];
					if (cut.hash == hash && cut.name.size() == nameSize && cut.environment.size() == environmentSize
						&& sameText(cut.name.data(), name, nameSize) && sameText(cut.environment.data(), environment, environmentSize))
					{
						return cut;
					}
				}
				return this->add(hash, environment, environmentSize, name, nameSize);
			}

			int indexKey = LUA_NOREF;

		private:
			// Names come from the engine and the game's data: a game that asks for more than
			// this starts over rather than growing without end.
			static const size_t maximumNames = 256;

			static uint64_t load(const char* text)
			{
				uint64_t word;
				memcpy(&word, text, sizeof(word));
				return word;
			}

			// The text's bytes folded into a word for the hash: the usual name fits in two loads
			// and no loop, since this runs every frame.
			static uint64_t words(const char* text, size_t size)
			{
				if (size >= 8)
				{
					uint64_t folded = load(text) ^ (load(text + size - 8) << 1);
					for (size_t i = 8; i + 8 < size; i += 8)
					{
						folded = (folded ^ load(text + i)) * 0x9E3779B97F4A7C15ull;
					}
					return folded;
				}
				if (size >= 4)
				{
					uint32_t first;
					uint32_t last;
					memcpy(&first, text, 4);
					memcpy(&last, text + size - 4, 4);
					return first | ((uint64_t)last << 32);
				}
				if (size == 0)
				{
					return 0;
				}
				return (unsigned char)text[0] | ((unsigned)(unsigned char)text[size / 2] << 8) | ((unsigned)(unsigned char)text[size - 1] << 16);
			}

			static bool sameText(const char* a, const char* b, size_t size)
			{
				if (size >= 8 && size <= 16)
				{
					return load(a) == load(b) && load(a + size - 8) == load(b + size - 8);
				}
				return size == 0 || memcmp(a, b, size) == 0;
			}

			int keep(const char* text, size_t size)
			{
				lua_pushlstring(this->L, text, size);
				return luaL_ref(this->L, LUA_REGISTRYINDEX);
			}

			// The parts between the dots, or with firstDotOnly the text before the first dot
			// and all that follows it.
			void cut(std::vector<int>& keys, const char* text, size_t size, bool firstDotOnly)
			{
				const char* end = text + size;
				for (const char* part = text;;)
				{
					const char* dot = (const char*)memchr(part, '.', (size_t)(end - part));
					if (dot == nullptr || (firstDotOnly && !keys.empty()))
					{
						keys.push_back(this->keep(part, (size_t)(end - part)));
						return;
					}
					keys.push_back(this->keep(part, (size_t)(dot - part)));
					part = dot + 1;
				}
			}

			// Interns first: making the strings may run a finalizer that calls in here again,
			// so no reference into the list is held across it.
			const CutName& add(uint64_t hash, const char* environment, size_t environmentSize, const char* name, size_t nameSize)
			{
				std::vector<int> environmentKeys;
				if (environmentSize > 0)
				{
					this->cut(environmentKeys, environment, environmentSize, true);
				}
				std::vector<int> nameKeys;
				this->cut(nameKeys, name, nameSize, false);
				if (this->names.size() >= maximumNames)
				{
					for (const CutName& old : this->names)
					{
						for (int key : old.environmentKeys)
						{
							luaL_unref(this->L, LUA_REGISTRYINDEX, key);
						}
						for (int key : old.nameKeys)
						{
							luaL_unref(this->L, LUA_REGISTRYINDEX, key);
						}
					}
					this->names.clear();
					this->slots.assign(this->slots.size(), -1);
				}
				size_t mask = this->slots.size() - 1;
				size_t slot = hash & mask;
				while (this->slots[slot] >= 0)
				{
					slot = (slot + 1) & mask;
				}
				this->slots[slot] = (int)this->names.size();
				CutName& cut = this->names.emplace_back();
				cut.hash = hash;
				cut.environment.assign(environment, environmentSize);
				cut.name.assign(name, nameSize);
				cut.environmentKeys = std::move(environmentKeys);
				cut.nameKeys = std::move(nameKeys);
				return cut;
			}

			lua_State* L;
			int handlerRef = LUA_NOREF;
			std::vector<CutName> names;
			// Open addressing over the names by hash; -1 is a free slot.
			std::vector<int> slots;
		};

		// A userdata in the interpreter's registry points at its cache, so the cache goes when
		// the interpreter closes and no later interpreter at the same address finds it. The
		// cache of the interpreter that called last is found without a registry lookup.
		lua_State* lastState = nullptr;
		CallCache* lastCache = nullptr;
		// Its address is the userdata's registry key.
		const char cacheKey = 0;
		// Calls under way that hold a cache: one collected meanwhile (a script took it out of
		// the registry) waits among the orphans until no call holds one.
		int callsHoldingCaches = 0;
		std::vector<CallCache*> orphans;

		// Marks a call that holds a cache for its whole length, nested calls included.
		class Holding
		{
		public:
			Holding()
			{
				if (callsHoldingCaches == 0 && !orphans.empty())
				{
					for (CallCache* orphan : orphans)
					{
						delete orphan;
					}
					orphans.clear();
				}
				++callsHoldingCaches;
			}
			~Holding() { --callsHoldingCaches; }
			Holding(const Holding&) = delete;
			Holding& operator=(const Holding&) = delete;
		};

		int collectCache(lua_State* L)
		{
			CallCache** holder = (CallCache**)lua_touserdata(L, 1);
			CallCache* cache = *holder;
			*holder = nullptr;
			if (cache == lastCache)
			{
				lastState = nullptr;
				lastCache = nullptr;
			}
			if (callsHoldingCaches > 0)
			{
				orphans.push_back(cache);
			}
			else
			{
				delete cache;
			}
			return 0;
		}

		CallCache& cacheOf(lua_State* L)
		{
			if (L == lastState)
			{
				return *lastCache;
			}
			lua_pushlightuserdata(L, (void*)&cacheKey);
			lua_rawget(L, LUA_REGISTRYINDEX);
			CallCache** holder = (CallCache**)lua_touserdata(L, -1);
			CallCache* cache = (holder != nullptr ? *holder : nullptr);
			lua_pop(L, 1);
			if (cache == nullptr)
			{
				cache = new CallCache(L);
				lua_pushlightuserdata(L, (void*)&cacheKey);
				holder = (CallCache**)lua_newuserdata(L, sizeof(CallCache*));
				*holder = cache;
				lua_newtable(L);
				lua_pushcfunction(L, &collectCache);
				lua_setfield(L, -2, "__gc");
				lua_setmetatable(L, -2);
				lua_rawset(L, LUA_REGISTRYINDEX);
			}
			lastState = L;
			lastCache = cache;
			return *cache;
		}
	}

	int pushTraceback(lua_State* L)
	{
		Holding holding;
		cacheOf(L).pushHandler();
		return lua_gettop(L);
	}

	// Protected part of callNamed. Arguments: the environment table, the name (a light
	// userdata pointing at its text), functionsOnly, resultCount, then the call's own.
	// Results: whether the function ran, then what it returned.
	static int findAndCall(lua_State* L)
	{
		const int fixed = 4;
		const char* name = (const char*)lua_touserdata(L, 2);
		bool functionsOnly = lua_toboolean(L, 3);
		int resultCount = (int)lua_tointeger(L, 4);
		int argumentCount = lua_gettop(L) - fixed;
		lua_pushvalue(L, 1);
		for (const char* part = name;;)
		{
			const char* dot = strchr(part, '.');
			lua_pushlstring(L, part, (dot != nullptr ? (size_t)(dot - part) : strlen(part)));
			lua_gettable(L, -2);
			lua_remove(L, -2);
			if (dot == nullptr)
			{
				break;
			}
			part = dot + 1;
		}
		if (lua_isnil(L, -1) || (functionsOnly && !lua_isfunction(L, -1)))
		{
			lua_pushboolean(L, 0);
			return 1;
		}
		lua_insert(L, fixed + 1);
		lua_call(L, argumentCount, resultCount);
		lua_pushboolean(L, 1);
		lua_replace(L, fixed);
		return lua_gettop(L) - fixed + 1;
	}

	// How many tables a lookup tries, __index tables included, as the interpreter's own
	// lookup does before it calls the chain a loop.
	static const int indexChainLimit = 100;

	// Pushes the value of the key (a registry reference) in the table at the index, found raw
	// and through __index tables as a script's lookup finds it; the __index tables it went
	// through stay below, and top follows what is pushed. Returns the value's type, or
	// LUA_TNONE when only the protected lookup can tell (an __index that is no table, or a
	// chain too long).
	static int stepRaw(lua_State* L, const CallCache& cache, int table, int key, int& top)
	{
		lua_rawgeti(L, LUA_REGISTRYINDEX, key);
		lua_rawget(L, table);
		++top;
		int type = lua_type(L, top);
		for (int depth = 1; type == LUA_TNIL; ++depth)
		{
			if (lua_getmetatable(L, table) == 0)
			{
				break;
			}
			lua_rawgeti(L, LUA_REGISTRYINDEX, cache.indexKey);
			lua_rawget(L, -2);
			int indexType = lua_type(L, -1);
			if (indexType == LUA_TNIL)
			{
				lua_settop(L, top);
				break;
			}
			if (indexType != LUA_TTABLE || depth >= indexChainLimit || !lua_checkstack(L, 4))
			{
				return LUA_TNONE;
			}
			// Nil, metatable, __index: the key again, in __index.
			lua_replace(L, top);
			lua_settop(L, top);
			table = top;
			lua_rawgeti(L, LUA_REGISTRYINDEX, key);
			lua_rawget(L, table);
			++top;
			type = lua_type(L, top);
		}
		return type;
	}

	// Pushes the environment table, found raw as loadBuffer finds it, and returns its index
	// (the globals' pseudo-index for none); 0 when a level is no table. The tables on the way
	// may stay below; top follows what is pushed.
	static int pushEnvironment(lua_State* L, const CutName& cut, int& top)
	{
		if (cut.environmentKeys.empty())
		{
			return LUA_GLOBALSINDEX;
		}
		lua_rawgeti(L, LUA_REGISTRYINDEX, cut.environmentKeys[0]);
		lua_rawget(L, LUA_GLOBALSINDEX);
		++top;
		bool table = lua_istable(L, top);
		if (table && cut.environmentKeys.size() > 1)
		{
			lua_rawgeti(L, LUA_REGISTRYINDEX, cut.environmentKeys[1]);
			lua_rawget(L, top);
			++top;
			table = lua_istable(L, top);
		}
		return (table ? top : 0);
	}

	// Pushes the value of the name in the environment at the index as a script's lookup finds
	// it, with the tables on the way below it, and returns its type; LUA_TNONE when only the
	// protected lookup can tell, since that may run metamethods that raise.
	static int lookUpRaw(lua_State* L, const CallCache& cache, const CutName& cut, int environment, int& top)
	{
		int table = environment;
		size_t last = cut.nameKeys.size() - 1;
		for (size_t i = 0;; ++i)
		{
			int type = stepRaw(L, cache, table, cut.nameKeys[i], top);
			if (i == last || type == LUA_TNONE)
			{
				return type;
			}
			if (type != LUA_TTABLE)
			{
				return LUA_TNONE;
			}
			table = top;
		}
	}

	// The failures of a named call, kept out of the frame's way: the stack goes back to the
	// base and the error carries the context, asked for only now.
	[[noreturn]] __attribute__((noinline, cold)) static void failCall(lua_State* L, int base, const qstr& message,
		const std::function<qstr()>& context)
	{
		lua_settop(L, base);
		throw _LuaError(message, context(), __FILE__, __LINE__);
	}

	// The interpreter's message on top of the stack.
	[[noreturn]] __attribute__((noinline, cold)) static void failRun(lua_State* L, int base, const std::function<qstr()>& context)
	{
		failCall(L, base, getErrorText(L), context);
	}

	[[noreturn]] __attribute__((noinline, cold)) static void failEnvironment(lua_State* L, int base, const char* environment,
		size_t environmentSize, const std::function<qstr()>& context)
	{
		failCall(L, base, "Unable to find environment '" + qstr(environment, environmentSize) + "'", context);
	}

	// The protected way, for names whose lookup may run metamethods: the stack holds the
	// arguments above the base, then the handler and the environment table.
	__attribute__((noinline)) static int callProtected(lua_State* L, const char* name, bool functionsOnly, int argumentCount, int resultCount,
		const std::function<qstr()>& context)
	{
		int base = lua_gettop(L) - argumentCount - 2;
		int handler = base + argumentCount + 1;
		// One closure kept in the registry: a frame handler allocates nothing here.
		lua_pushlightuserdata(L, (void*)&findAndCall);
		lua_rawget(L, LUA_REGISTRYINDEX);
		if (!lua_isfunction(L, -1))
		{
			lua_pop(L, 1);
			lua_pushcfunction(L, &findAndCall);
			lua_pushlightuserdata(L, (void*)&findAndCall);
			lua_pushvalue(L, -2);
			lua_rawset(L, LUA_REGISTRYINDEX);
		}
		lua_insert(L, -2);
		lua_pushlightuserdata(L, (void*)name);
		lua_pushboolean(L, functionsOnly);
		lua_pushinteger(L, resultCount);
		for (int i = 1; i <= argumentCount; ++i)
		{
			lua_pushvalue(L, base + i);
		}
		if (lua_pcall(L, 4 + argumentCount, LUA_MULTRET, handler) != 0)
		{
			failRun(L, base, context);
		}
		// Above the base: the arguments, the handler, whether it ran, the results.
		int ran = handler + 1;
		if (!lua_toboolean(L, ran))
		{
			lua_settop(L, base);
			return -1;
		}
		int count = lua_gettop(L) - ran;
		for (int i = 0; i < argumentCount + 2; ++i)
		{
			lua_remove(L, base + 1);
		}
		return count;
	}

	static inline int callNamedIn(lua_State* L, const char* environment, size_t environmentSize, const char* name, bool functionsOnly,
		int argumentCount, int resultCount, const std::function<qstr()>& context)
	{
		int base = lua_gettop(L) - argumentCount;
		if (!lua_checkstack(L, argumentCount + 8))
		{
			failCall(L, base, "stack overflow", context);
		}
		Holding holding;
		CallCache& cache = cacheOf(L);
		cache.pushHandler();
		int handler = base + argumentCount + 1;
		int top = handler;
		// Nothing from here to the call allocates in the interpreter: no finalizer can come
		// in and change the list while the name is held.
		const CutName& cut = cache.find(environment, environmentSize, name, strlen(name));
		int table = pushEnvironment(L, cut, top);
		if (table == 0)
		{
			failEnvironment(L, base, environment, environmentSize, context);
		}
		int type = lookUpRaw(L, cache, cut, table, top);
		if (type == LUA_TNONE)
		{
			// The tables on the way go; the environment stays above the handler.
			lua_settop(L, handler);
			top = handler;
			if (pushEnvironment(L, cut, top) == LUA_GLOBALSINDEX)
			{
				lua_pushvalue(L, LUA_GLOBALSINDEX);
			}
			else if (top != handler + 1)
			{
				lua_replace(L, handler + 1);
				lua_settop(L, handler + 1);
			}
			return callProtected(L, name, functionsOnly, argumentCount, resultCount, context);
		}
		if (type == LUA_TNIL || (functionsOnly && type != LUA_TFUNCTION))
		{
			lua_settop(L, base);
			return -1;
		}
		// Above the base: the arguments, the handler, the tables on the way, the function.
		int function = top;
		for (int i = 1; i <= argumentCount; ++i)
		{
			lua_pushvalue(L, base + i);
		}
		if (lua_pcall(L, argumentCount, resultCount, handler) != 0)
		{
			failRun(L, base, context);
		}
		int count = (resultCount == LUA_MULTRET ? lua_gettop(L) - function + 1 : resultCount);
		if (count == 0)
		{
			lua_settop(L, base);
			return 0;
		}
		for (int i = base + 1; i < function; ++i)
		{
			lua_remove(L, base + 1);
		}
		return count;
	}

	int callNamed(lua_State* L, const qstr& environment, const char* name, bool functionsOnly, int argumentCount, int resultCount,
		const std::function<qstr()>& context)
	{
		return callNamedIn(L, environment.data(), environment.size(), name, functionsOnly, argumentCount, resultCount, context);
	}

	int callNamed(lua_State* L, const char* environment, const char* name, bool functionsOnly, int argumentCount, int resultCount,
		const std::function<qstr()>& context)
	{
		size_t environmentSize = (*environment == '\0' ? 0 : strlen(environment));
		return callNamedIn(L, environment, environmentSize, name, functionsOnly, argumentCount, resultCount, context);
	}
}
