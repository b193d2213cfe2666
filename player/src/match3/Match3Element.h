#pragma once
// One cell of a match-3 board: an image button that knows its scene and its place, so a
// press needs no name to be read back, and that tells its scene when it is destroyed,
// whoever destroys it.

#include <tovanui/ImageButton.h>

namespace tovanui
{
	class EventArgs;
}

namespace kelmplayer
{
	class Match3Scene;

	class Match3Element : public tovanui::ImageButton
	{
	public:
		Match3Element(const qstr& name, Match3Scene* scene, int column, int row);
		// A copy is a plain picture: no scene, no place, no press handler.
		Match3Element(const Match3Element& other);
		~Match3Element() override;

		Match3Element* clone() override;
		qstr getClassName() const override;

		// Tells the scene, which reads the cell's kind from the picture.
		void setImage(tovanui::Image* image) override;

		Match3Scene* getScene() const { return this->scene; }
		// The scene lets go of its elements before it goes.
		void detachScene() { this->scene = nullptr; }
		int getColumn() const { return this->column; }
		int getRow() const { return this->row; }

	protected:
		Match3Scene* scene;
		int column;
		int row;

		void onPressed(tovanui::EventArgs* args);
	};
}
