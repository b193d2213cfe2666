#include "tovanui/CallbackEvent.h"

namespace tovanui
{
	void CallbackEvent::execute(EventArgs* args)
	{
		// Scripts register handlers without a function; they are placeholders.
		if (this->callback != nullptr)
		{
			this->callback(args);
		}
	}
}
