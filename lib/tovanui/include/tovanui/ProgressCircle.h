#pragma once
// An image box (the background) with its progress image swept like a clock hand from one
// of four start points, clockwise or counterclockwise, as a fan of triangles around the
// centre whose edge follows the rectangle's border; a mask on top.

#include "tovanui/ImageBox.h"
#include "tovanui/ProgressBase.h"
#include "tovanui/WithMixIn.h"

namespace tovanui
{
	class ProgressCircle : public WithMixIn<ImageBox, ProgressBase>
	{
	public:
		enum Direction
		{
			CLOCKWISE = 0,
			CLOCKWISE90 = 1,
			CLOCKWISE180 = 2,
			CLOCKWISE270 = 3,
			COUNTERCLOCKWISE = 4,
			COUNTERCLOCKWISE90 = 5,
			COUNTERCLOCKWISE180 = 6,
			COUNTERCLOCKWISE270 = 7
		};

		ProgressCircle(const qstr& name);
		ProgressCircle(const ProgressCircle& other) = default;
		~ProgressCircle() override;

		static Object* createInstance(const qstr& name);

		ProgressCircle* clone() override;
		qstr getClassName() const override;
		// The image box's table, the progress base's, then "direction".
		qarray<PropertyDescription> getPropertyDescriptions() const override;
		qstr getProperty(const qstr& name) override;
		// A "direction" word outside the list is refused with a warning.
		bool setProperty(const qstr& name, const qstr& value) override;
		void draw() override;

		// The background, progress and mask images of the dataset fall back to none.
		void _releaseImagesOf(Dataset* dataset) override;

		Direction getDirection() const { return this->direction; }
		void setDirection(Direction value) { this->direction = value; }

		// The triangle list of the swept part in the unit square (u right, v down), three
		// points per triangle, the centre first in each; empty for progress 0 or 1.
		static qarray<vekta::Vector2> makeFan(float progress, Direction direction);

	protected:
		Direction direction;
	};
}
