/*
 * Implements a line-drawing GUI object: points keep x, y, z and a 0xRRGGBBAA colour, and draw
 * copies them each frame into a reused vertex array, converting every colour to the render
 * system's layout before one render call. Property names not handled here fall through to
 * tovanui::Object.
 */
#include "objects/ObjectLineObject.h"

#include <quarn/exception.h>
#include <tovan/RenderSystem.h>
#include <tovan/tovanMain.h>

LineObject::LineObject(const qstr& name) : tovanui::Object(name)
{
}

LineObject::LineObject(const LineObject& other) : tovanui::Object(other), renderOperation(other.renderOperation)
{
}

LineObject::~LineObject()
{
}

tovanui::Object* LineObject::createInstance(const qstr& name)
{
	return new LineObject(name);
}

LineObject* LineObject::clone()
{
	return new LineObject(*this);
}

qstr LineObject::getClassName() const
{
	return "kelm.LineObject";
}

qarray<tovanui::PropertyDescription> LineObject::getPropertyDescriptions() const
{
	// Built on the first call from the base table plus the two entries; later calls return the
	// stored table.
	static qarray<tovanui::PropertyDescription> descriptions;
	if (descriptions.size() == 0)
	{
		descriptions = tovanui::Object::getPropertyDescriptions();
		descriptions << tovanui::PropertyDescription("points", tovanui::PropertyDescription::STRING);
		descriptions << tovanui::PropertyDescription("render_op", tovanui::PropertyDescription::STRING);
	}
	return descriptions;
}

qstr LineObject::getProperty(const qstr& name)
{
	if (name == "points")
	{
		qstr text;
		for (const Point& point : this->points)
		{
			// Points (1, 2) and (3, 4) give "1.000000,2.000000;3.000000,4.000000".
			text += (text.empty() ? "" : ";") + qsprintf("%f,%f", point.x, point.y);
		}
		return text;
	}
	if (name == "render_op")
	{
		// Any operation other than LINE_STRIP reports as "line_list", including one set through
		// setRenderOperation.
		return (this->renderOperation == tovan::LINE_STRIP ? "line_strip" : "line_list");
	}
	return tovanui::Object::getProperty(name);
}

bool LineObject::setProperty(const qstr& name, const qstr& value)
{
	if (name == "points")
	{
		this->clearPoints();
		for (const qstr& part : value.split(";", -1, true))
		{
			qarray<qstr> xy = part.split(",", -1, false);
			// A part without a comma, such as "5", becomes the point (5, 0).
			float x = xy[0].toFloat();
			float y = (xy.size() > 1 ? xy[1].toFloat() : 0.0f);
			// Each point takes the colour current at the time of setting, so a later colour change
			// leaves existing points as they were.
			this->addPoint(x, y, this->color);
		}
		return true;
	}
	if (name == "render_op")
	{
		if (value == "line_list")
		{
			this->renderOperation = tovan::LINE_LIST;
		}
		else if (value == "line_strip")
		{
			this->renderOperation = tovan::LINE_STRIP;
		}
		else
		{
			throw quarn::exception("LineObject: invalid render op '" + value + "'", __FILE__, __LINE__);
		}
		return true;
	}
	return tovanui::Object::setProperty(name, value);
}

void LineObject::addPoint(float x, float y, const tovan::Color& color)
{
	this->points << Point{ x, y, 0.0f, color.toUInt() };
}

void LineObject::clearPoints()
{
	this->points.clear();
}

uint32_t LineObject::toNativeColor(uint32_t rgba)
{
	// 0xFF000080 unpacks to red 255, green 0, blue 0, alpha 128.
	tovan::Color color((unsigned char)(rgba >> 24), (unsigned char)(rgba >> 16), (unsigned char)(rgba >> 8), (unsigned char)rgba);
	return tovan::renderSystem->getNativeColorUInt(color);
}

void LineObject::draw()
{
	if (this->points.size() == 0 || tovan::renderSystem == nullptr)
	{
		return;
	}
	this->vertices.resize(this->points.size());
	for (size_t i = 0; i < this->points.size(); ++i)
	{
		const Point& point = this->points[(int)i];
		tovan::ColoredVertex& vertex = this->vertices[(int)i];
		vertex.x = point.x;
		vertex.y = point.y;
		vertex.z = point.z;
		// Reached only after draw has found a render system, which toNativeColor uses without
		// checking.
		vertex.color = toNativeColor(point.color);
	}
	tovan::renderSystem->render(this->renderOperation, this->vertices.data(), (int)this->vertices.size());
}
