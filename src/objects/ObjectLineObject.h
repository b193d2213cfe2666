#pragma once
// Draws a list of coloured points as lines, in the object's own space: a line list (each
// pair of points one segment) or a line strip (each point joined to the next).

#include <cstdint>

#include <quarn/qarray.h>
#include <quarn/qstr.h>
#include <tovan/Color.h>
#include <tovan/RenderOperation.h>
#include <tovan/Vertex.h>
#include <tovanui/Object.h>
#include <tovanui/PropertyDescription.h>

class LineObject : public tovanui::Object
{
public:
	struct Point
	{
		float x;
		float y;
		float z;
		// 0xRRGGBBAA; turned into the render system's own layout only when drawn.
		uint32_t color;
	};

	explicit LineObject(const qstr& name);
	// The object part and the render operation; the copy has no points.
	LineObject(const LineObject& other);
	~LineObject() override;

	static tovanui::Object* createInstance(const qstr& name);

	LineObject* clone() override;
	qstr getClassName() const override;
	// The object's table, "points" and "render_op".
	qarray<tovanui::PropertyDescription> getPropertyDescriptions() const override;
	// "points": "x,y;x,y;..." with "%f"; "render_op": "line_list" or "line_strip".
	qstr getProperty(const qstr& name) override;
	// "points" replaces the list, each point in the object's current colour (a part that is
	// empty adds none; a number that does not parse is 0); "render_op" takes "line_list" or
	// "line_strip" and raises quarn::exception for anything else.
	bool setProperty(const qstr& name, const qstr& value) override;
	// All points with the render operation, as coloured vertices; nothing without points.
	void draw() override;

	void addPoint(float x, float y, const tovan::Color& color);
	void clearPoints();
	const qarray<Point>& getPoints() const { return this->points; }
	tovan::RenderOperation getRenderOperation() const { return this->renderOperation; }
	void setRenderOperation(tovan::RenderOperation value) { this->renderOperation = value; }

	// The one place where a stored 0xRRGGBBAA colour becomes the render system's vertex colour.
	static uint32_t toNativeColor(uint32_t rgba);

protected:
	qarray<Point> points;
	tovan::RenderOperation renderOperation = tovan::LINE_LIST;
	// Reused between draws.
	qarray<tovan::ColoredVertex> vertices;
};
