#pragma once
// A window with the render system on it, without vertical sync, for the benchmarks that
// need the real device. Log lines pass only for a tag nobody uses (the benchmark's name),
// so the console stays quiet; textures are looked for as PNG when no extension is set.

#include <quarn/qlog.h>
#include <tovan/RenderSystem.h>
#include <tovan/Win32_Window.h>
#include <tovan/tovanMain.h>

#include "../../lib/tovan/src/rendersystems/DirectX/9/DirectX9_RenderSystem.h"

namespace benchsupport
{
	struct Stage
	{
		tovan::Win32_Window* window = nullptr;
		tovan::DirectX9_RenderSystem* system = nullptr;

		Stage(const char* name, int width, int height)
		{
			if (qlog::tagFilter.size() == 0)
			{
				qlog::tagFilter.push_back(name);
			}
			if (tovan::textureExtensions.size() == 0)
			{
				tovan::textureExtensions.push_back(".png");
			}
			this->window = new tovan::Win32_Window();
			tovan::window = this->window;
			this->system = new tovan::DirectX9_RenderSystem();
			tovan::renderSystem = this->system;
			this->system->create(tovan::RenderSystem::Options());
			this->window->create(width, height, false, name, tovan::Window::Options());
			this->system->setVerticalSync(false);
			this->system->assignWindow(this->window);
		}

		~Stage()
		{
			this->system->destroy();
			delete this->system;
			tovan::renderSystem = nullptr;
			this->window->destroy();
			delete this->window;
			tovan::window = nullptr;
		}

		Stage(const Stage&) = delete;
		Stage& operator=(const Stage&) = delete;
	};
}
