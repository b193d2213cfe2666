#include "objects/ViewportDebugObject.h"

#include <cmath>

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

#include "objects/KelmViewportObject.h"

namespace
{
	// Appends a rectangle as two triangles; an empty one adds nothing. False once the budget is spent.
	bool appendRect(std::vector<tovan::ColoredVertex>& vertices, double x, double y, double width, double height, uint32_t color)
	{
		if (!(width > 0.0) || !(height > 0.0))
		{
			return true;
		}
		if (vertices.size() + 6 > ViewportDebugObject::MaxVertices)
		{
			return false;
		}
		const double corners[6][2] = { { x, y }, { x + width, y }, { x, y + height }, { x + width, y }, { x + width, y + height }, { x, y + height } };
		for (const auto& corner : corners)
		{
			tovan::ColoredVertex vertex;
			vertex.x = (float)corner[0];
			vertex.y = (float)corner[1];
			vertex.color = color;
			vertices.push_back(vertex);
		}
		return true;
	}

	bool isFinite(const vekta::Rectangle& rect)
	{
		return (std::isfinite(rect.x) && std::isfinite(rect.y) && std::isfinite(rect.width) && std::isfinite(rect.height));
	}
}

ViewportDebugObject::ViewportDebugObject(const qstr& name) : tovanui::Object(name)
{
}

ViewportDebugObject::~ViewportDebugObject()
{
}

qstr ViewportDebugObject::getClassName() const
{
	return "kelm.ViewportDebugObject";
}

bool ViewportDebugObject::buildOverlay(const vekta::Rectangle& area, const vekta::Rectangle& viewport, uint32_t bandColor,
	uint32_t frameColor, std::vector<tovan::ColoredVertex>& vertices)
{
	if (!isFinite(area) || !isFinite(viewport))
	{
		return true;
	}
	// Positions in double and bands counted by index: in float, far from the origin, a step of
	// one band can vanish and the walk would never end.
	const double rx = area.x, ry = area.y, rw = area.width, rh = area.height;
	const double vx = viewport.x, vy = viewport.y, vw = viewport.width, vh = viewport.height;
	// An odd number of band widths across the viewport, so its frame and bars look alike on both sides.
	double n = std::floor(vw / 20.0);
	double k = n - std::fmod(n, 2.0) - 1.0;
	const double l = (k < 1.0 ? 20.0 : vw / k);
	// Bands inside a viewport as wide as the area add nothing, so the walks are bounded by
	// steps as well as by vertices.
	const double maxSteps = 4.0 * MaxVertices;

	if (!(area.x == viewport.x && area.y == viewport.y && area.width == viewport.width && area.height == viewport.height))
	{
		for (double i = 0.0; ; i += 1.0)
		{
			if (i >= maxSteps)
			{
				return false;
			}
			double t = ry + 2.0 * l * i;
			if (!(t < ry + rh - l))
			{
				break;
			}
			bool fits = true;
			if (t + l <= vy || t >= vy + vh)
			{
				fits = appendRect(vertices, rx, t, rw, l, bandColor);
			}
			else
			{
				fits = appendRect(vertices, rx, t, vx - rx, l, bandColor) &&
					appendRect(vertices, vx + vw, t, rx + rw - (vx + vw), l, bandColor) &&
					appendRect(vertices, vx, t, vw, vy - t, bandColor) &&
					appendRect(vertices, vx, vy + vh, vw, t + l - (vy + vh), bandColor);
			}
			if (!fits)
			{
				return false;
			}
		}
	}

	for (double i = 1.0; ; i += 1.0)
	{
		if (i >= maxSteps)
		{
			return false;
		}
		double x = vx + 2.0 * l * i;
		if (!(x < vx + vw - 1.5 * l))
		{
			break;
		}
		if (!appendRect(vertices, x, vy + l, l, vh - 2.0 * l, frameColor))
		{
			return false;
		}
	}
	return appendRect(vertices, vx, vy, vw, l, frameColor) &&
		appendRect(vertices, vx, vy + vh - l, vw, l, frameColor) &&
		appendRect(vertices, vx, vy + l, l, vh - 2.0 * l, frameColor) &&
		appendRect(vertices, vx + vw - l, vy + l, l, vh - 2.0 * l, frameColor);
}

void ViewportDebugObject::drawDebug()
{
	tovan::RenderSystem* renderSystem = tovan::renderSystem;
	if (renderSystem == nullptr)
	{
		return;
	}
	vekta::Rectangle area = this->getDrawRect();
	float fx = 0.0f, fy = 0.0f, fw = 1.0f, fh = 1.0f;
	KelmViewportObject* owner = dynamic_cast<KelmViewportObject*>(this->getParent());
	if (owner != nullptr)
	{
		owner->getViewport(fx, fy, fw, fh);
	}
	vekta::Rectangle viewport(area.x + fx * area.width, area.y + fy * area.height, fw * area.width, fh * area.height);
	this->vertices.clear();
	bool complete = buildOverlay(area, viewport, renderSystem->getNativeColorUInt(tovan::Color(255, 204, 0, 40)),
		renderSystem->getNativeColorUInt(tovan::Color(255, 31, 0, 40)), this->vertices);
	if (!complete && !this->budgetWarned)
	{
		this->budgetWarned = true;
		qlog::warn("kelm", qsprintf("Viewport overlay of %s cut short at %d vertices", this->getName().c_str(), (int)MaxVertices));
	}
	if (!this->vertices.empty())
	{
		renderSystem->render(tovan::TRIANGLE_LIST, this->vertices.data(), (int)this->vertices.size());
	}
}
