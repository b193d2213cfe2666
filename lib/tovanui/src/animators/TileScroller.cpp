/*
 * One template scrolls a tile image along either axis. The Axis parameter supplies the class name
 * used in messages and a pointer to the scroll vector's x or y member. Each read and write first
 * looks up the tile image shown by the parent image box through findTileImage. A missing image box
 * or tile image makes reads return 0 and writes do nothing, with one logged error per animator.
 */
#include "tovanui/TileScroller.h"

#include <quarn/qlog.h>

#include "tovanui/ImageBox.h"
#include "tovanui/TileImage.h"
#include "tovanui/TileScrollerX.h"
#include "tovanui/TileScrollerY.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// The tile image the parent image box shows; null, with an error logged once per
	// animator (through the flag), when the parent is no image box or shows no tile image.
	static TileImage* findTileImage(Object* parent, const char* animatorClass, bool& errorLogged)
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
		// The first failure sets the flag, so only one of the two messages is ever logged per
		// animator.
		if (tileImage == nullptr && !errorLogged)
		{
			qlog::errorf(logTag, "Animators::%s: Image '%s' in ImageBox '%s' not a subclass of TileImage!", animatorClass,
				(image != nullptr ? image->getName() : qstr("null")).c_str(), imageBox->getName().c_str());
			errorLogged = true;
		}
		return tileImage;
	}

	namespace Animators
	{
		// errorLogged starts clear, so the first lookup failure is reported.
		template <class Axis> TileScroller<Axis>::TileScroller(const qstr& name) : Animator(name), errorLogged(false)
		{
		}

		template <class Axis> Animator* TileScroller<Axis>::createInstance(const qstr& name)
		{
			return new TileScroller(name);
		}

		template <class Axis> TileScroller<Axis>* TileScroller<Axis>::clone()
		{
			return new TileScroller(*this);
		}

		template <class Axis> qstr TileScroller<Axis>::getClassName() const
		{
			return Axis::className;
		}

		template <class Axis> float TileScroller<Axis>::getObjectValue()
		{
			TileImage* tileImage = findTileImage(this->parent, Axis::className, this->errorLogged);
			// The member pointer selects x or y of the returned scroll vector.
			return (tileImage != nullptr ? tileImage->getScroll().*Axis::component : 0.0f);
		}

		template <class Axis> void TileScroller<Axis>::setObjectValue(float value)
		{
			TileImage* tileImage = findTileImage(this->parent, Axis::className, this->errorLogged);
			if (tileImage != nullptr)
			{
				// The whole scroll vector is copied and written back, so the other axis keeps its
				// value.
				vekta::Vector2 scroll = tileImage->getScroll();
				scroll.*Axis::component = value;
				tileImage->setScroll(scroll);
			}
		}

		template <class Axis> void TileScroller<Axis>::update(float timeDelta)
		{
			this->_updateValue(timeDelta);
		}

		// Explicit instantiation makes both axis variants available from this file.
		template class TileScroller<TileScrollerXAxis>;
		template class TileScroller<TileScrollerYAxis>;
	}
}
