#pragma once
// The scripts' error function: raises its argument's text as the error, for any value (a
// table, nil, nothing at all), so that every script error reaches the engine as text.

#include "lua/LuaCppFunction.h"

namespace LuaInterface
{
	class error : public LuaCppFunction
	{
	public:
		error();
		void execute() override;
	};
}
