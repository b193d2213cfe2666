/*
 * Finds the tile image an animator works on. The parent must be an ImageBox whose image is a
 * TileImage, and both are checked with dynamic_cast. Either failure returns null. If the caller's
 * flag is still clear, it also logs one error naming the animator class and then sets the flag.
 */
#include "animators/findTileImage.h"

#include <quarn/qlog.h>

#include "tovanui/ImageBox.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	TileImage* findTileImage(Object* parent, const char* animatorClass, bool& errorLogged)
	{
		ImageBox* imageBox = dynamic_cast<ImageBox*>(parent);
		if (imageBox == nullptr)
		{
			// Once per animator: a misplaced scroller writes every frame and would flood the log.
			if (!errorLogged)
			{
				qlog::errorf(logTag, "Animators::%s: parent object '%s' not a subclass of Objects::ImageBox!", animatorClass,
					(parent != nullptr ? parent->getName() : qstr("null")).c_str());
				errorLogged = true;
			}
			return nullptr;
		}
		Image* image = imageBox->getImage();
		TileImage* tileImage = dynamic_cast<TileImage*>(image);
		// A null image also fails the cast, and it is named "null" in the message.
		if (tileImage == nullptr && !errorLogged)
		{
			qlog::errorf(logTag, "Animators::%s: Image '%s' in ImageBox '%s' not a subclass of TileImage!", animatorClass,
				(image != nullptr ? image->getName() : qstr("null")).c_str(), imageBox->getName().c_str());
			errorLogged = true;
		}
		return tileImage;
	}
}
