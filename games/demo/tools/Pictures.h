#pragma once
// The demo's pictures: each scene's background with its colour-region picture, the item
// icons, the interface pieces and the particle sprite, all drawn from shapes, gradients and
// noise. Colours of the region pictures name the scene scripts' handler tables.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.h"

namespace demoassets
{
	const int sceneWidth = 800;
	const int sceneHeight = 600;

	struct ScenePicture
	{
		std::string chapter;
		std::string name;
		std::function<void(Canvas& picture, Canvas& regions, const std::string& font)> draw;
	};

	const std::vector<ScenePicture>& scenePictures();

	struct Icon
	{
		std::string path;  // below the game folder
		int width;
		int height;
		std::function<void(Canvas&, const std::string& font)> draw;
	};

	// Item icons, interface pieces and the particle sprite.
	const std::vector<Icon>& icons();

	struct CursorFile
	{
		std::string path;  // below the game folder
		std::vector<unsigned char> bytes;
	};

	// The system cursors, each a ".cur" file holding one PNG picture: the pointer, and the hand
	// shown over what can be clicked.
	const std::vector<CursorFile>& cursors();

	// One frame (0..frames-1) of the crossing cut-scene.
	void drawCrossingFrame(Canvas& canvas, int frame, int frames);
}
