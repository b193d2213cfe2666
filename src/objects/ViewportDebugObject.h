#pragma once
// The developer-mode overlay of the game viewport: orange bands over the area outside the
// viewport and a red frame with bars inside it, drawn in the object-bounds debug pass. Only
// the viewport object creates it, as its child.

#include <cstddef>
#include <vector>

#include <quarn/qstr.h>
#include <tovan/Vertex.h>
#include <tovanui/Object.h>
#include <vekta/Rectangle.h>

class ViewportDebugObject : public tovanui::Object
{
public:
	// The overlay of a huge area stops here (1 MB of vertices) instead of taking memory and
	// time without bound; what fits is still drawn.
	static constexpr size_t MaxVertices = 65536;

	explicit ViewportDebugObject(const qstr& name);
	~ViewportDebugObject() override;

	qstr getClassName() const override;
	void drawDebug() override;

	// The triangles of the overlay for the area and the viewport inside it (both in one space):
	// six vertices per rectangle, bands first. False when the budget cut it short.
	static bool buildOverlay(const vekta::Rectangle& area, const vekta::Rectangle& viewport, uint32_t bandColor,
		uint32_t frameColor, std::vector<tovan::ColoredVertex>& vertices);
	// What the last draw rendered.
	const std::vector<tovan::ColoredVertex>& getVertices() const { return this->vertices; }

protected:
	// Grows with the area and is kept between frames.
	std::vector<tovan::ColoredVertex> vertices;
	bool budgetWarned = false;
};
