/*
 * Draws a progress image revealed by a sweep around the centre of the rectangle, like a clock
 * hand, starting at the middle of an edge and turning in one of eight directions. makeFan turns
 * the clamped progress into a triangle list in unit coordinates. draw maps those points onto the
 * rectangle and reuses them as texture coordinates, so the image is cut rather than squeezed. Full
 * progress draws the whole image and zero draws none of it; the mask image is drawn on top in
 * every case.
 */
#include "tovanui/ProgressCircle.h"

#include <cmath>

#include <quarn/qlog.h>
#include <tovan/Vertex.h>

#include "tovanui/tovanuiMain.h"

#include "progressDrawing.h"

namespace tovanui
{
	namespace
	{
		// Indexed by the Direction value; setProperty walks CLOCKWISE to COUNTERCLOCKWISE270 in
		// this order.
		const char* const directionWords[] = { "clockwise", "clockwise90", "clockwise180", "clockwise270",
			"counterclockwise", "counterclockwise90", "counterclockwise180", "counterclockwise270" };

		// The start point and the four corners in sweeping order, per direction.
		const float fanPoints[8][5][2] =
		{
			{ { 1.0f, 0.5f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f } },
			{ { 0.5f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f }, { 0.0f, 0.0f } },
			{ { 0.0f, 0.5f }, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f }, { 0.0f, 1.0f } },
			{ { 0.5f, 1.0f }, { 0.0f, 1.0f }, { 0.0f, 0.0f }, { 1.0f, 0.0f }, { 1.0f, 1.0f } },
			{ { 1.0f, 0.5f }, { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f } },
			{ { 0.5f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f } },
			{ { 0.0f, 0.5f }, { 0.0f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f } },
			{ { 0.5f, 1.0f }, { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.0f, 0.0f }, { 0.0f, 1.0f } },
		};

		// The progress at which the sweep reaches each corner.
		const float cornerThresholds[4] = { 0.125f, 0.375f, 0.625f, 0.875f };
	}

	ProgressCircle::ProgressCircle(const qstr& name) : WithMixIn(name), direction(CLOCKWISE)
	{
	}

	ProgressCircle::~ProgressCircle()
	{
	}

	Object* ProgressCircle::createInstance(const qstr& name)
	{
		return new ProgressCircle(name);
	}

	ProgressCircle* ProgressCircle::clone()
	{
		return new ProgressCircle(*this);
	}

	qstr ProgressCircle::getClassName() const
	{
		return "ProgressCircle";
	}

	qarray<PropertyDescription> ProgressCircle::getPropertyDescriptions() const
	{
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions = ImageBox::getPropertyDescriptions() + ProgressBase::getPropertyDescriptions();
			descriptions << PropertyDescription("direction", PropertyDescription::ENUM);
		}
		return descriptions;
	}

	qstr ProgressCircle::getProperty(const qstr& name)
	{
		if (name == "direction")
		{
			return directionWords[this->direction];
		}
		qstr result = ProgressBase::getProperty(name);
		if (result == "")
		{
			result = ImageBox::getProperty(name);
		}
		return result;
	}

	bool ProgressCircle::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "direction")
		{
			for (int i = CLOCKWISE; i <= COUNTERCLOCKWISE270; ++i)
			{
				if (value == directionWords[i])
				{
					this->direction = (Direction)i;
					return true;
				}
			}
			qlog::warn(logTag, "'direction=' does not support value '" + value + "'.");
			return false;
		}
		return (ProgressBase::setProperty(name, value) || ImageBox::setProperty(name, value));
	}

	qarray<vekta::Vector2> ProgressCircle::makeFan(float progress, Direction direction)
	{
		qarray<vekta::Vector2> result;
		// Returns an empty list for 0, for 1 and above, and for NaN; draw handles the full and
		// empty cases itself.
		if (!(progress > 0.0f && progress < 1.0f))
		{
			return result;
		}
		const float (*points)[2] = fanPoints[direction];
		vekta::Vector2 center(0.5f, 0.5f);
		result << center << vekta::Vector2(points[0][0], points[0][1]);
		int reached = 0;
		// Each corner passed closes one triangle and opens the next, so the corner is repeated
		// after the centre. For example, 0.3 passes one corner and yields six points, which make
		// two triangles.
		while (reached < 4 && progress >= cornerThresholds[reached])
		{
			vekta::Vector2 corner(points[reached + 1][0], points[reached + 1][1]);
			result << corner << center << corner;
			++reached;
		}
		// The end point runs along the edge from the last corner reached to the next one.
		int lastIndex = (reached == 0 ? 4 : reached);
		// With no corner passed, the end point lies between the fourth and first corner, on the
		// edge that holds the start point; after the fourth corner it lies on that same edge
		// again.
		int nextIndex = (reached == 4 ? 1 : reached + 1);
		vekta::Vector2 last(points[lastIndex][0], points[lastIndex][1]);
		vekta::Vector2 next(points[nextIndex][0], points[nextIndex][1]);
		// The angle is measured from the middle of the current edge, within -45..45 degrees, and
		// tan turns it into a position along the edge so equal progress gives equal angles. For
		// 0.3: fmod(153, 90) - 45 = 18 degrees, so t is about 0.66.
		double angle = std::fmod(progress * 360.0 + 45.0, 90.0) - 45.0;
		float t = (float)(std::tan(angle * M_PI / 180.0) * 0.5 + 0.5);
		result << last + (next - last) * t;
		return result;
	}

	void ProgressCircle::draw()
	{
		ImageBox::draw();
		float p = this->_clampedProgress();
		tovan::Color color = shownColor(*this);
		vekta::Rectangle rect = this->getDrawRect();
		if (this->progressImage != nullptr)
		{
			if (p >= 1.0f)
			{
				this->progressImage->draw(rect, color);
			}
			else if (p > 0.0f)
			{
				qarray<tovan::TexturedVertex> vertices;
				for (const vekta::Vector2& point : makeFan(p, this->direction))
				{
					tovan::TexturedVertex vertex;
					// Unit coordinates scale into the rect: (0.5, 0.5) in a rect at 10, 20 sized
					// 100 by 40 becomes 60, 40.
					vertex.x = rect.x + point.x * rect.width;
					vertex.y = rect.y + point.y * rect.height;
					vertex.z = 0.0f;
					vertex.u = point.x;
					vertex.v = point.y;
					vertices << vertex;
				}
				this->progressImage->draw(vertices, color);
			}
		}
		drawProgressMask(this->maskImage, rect, color);
	}

	void ProgressCircle::_releaseImagesOf(Dataset* dataset)
	{
		ImageBox::_releaseImagesOf(dataset);
		this->_releaseProgressImagesOf(dataset, this->getFullName());
	}
}
