// Drawing of objects. A plain object paints nothing; the tree walk and the debug frame
// belong with the drawing rules and grow here.

#include "tovanui/Object.h"

namespace tovanui
{
	qarray<BaseImage*> Object::getUsedImages()
	{
		return qarray<BaseImage*>();
	}

	void Object::draw()
	{
	}

	void Object::drawDebug()
	{
	}
}
