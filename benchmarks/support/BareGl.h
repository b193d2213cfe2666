#pragma once
// The bare side of the drawing benchmarks: a plain SDL2 window with an OpenGL 2.1 context,
// one texture, and the fixed-function state that draws textured, blended quads in window
// pixels from one client array, as the engine's device draws them.

#include <SDL.h>
#include <GL/gl.h>

namespace benchsupport
{
	struct BareVertex
	{
		float x, y, z;
		unsigned char r, g, b, a;
		float u, v;
	};

	class BareGlWindow
	{
	public:
		// Opens the window and makes the RGBA texture of the pixels; isOpen tells whether it worked.
		BareGlWindow(const char* title, int width, int height, int textureWidth, int textureHeight, const unsigned char* pixels)
		{
			SDL_Init(SDL_INIT_VIDEO);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
			SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
			SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
			this->window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
			this->context = (this->window != nullptr ? SDL_GL_CreateContext(this->window) : nullptr);
			if (this->context == nullptr)
			{
				return;
			}
			SDL_GL_SetSwapInterval(0);
			glGenTextures(1, &this->texture);
			glBindTexture(GL_TEXTURE_2D, this->texture);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
			glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
			glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureWidth, textureHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
			glViewport(0, 0, width, height);
			glMatrixMode(GL_PROJECTION);
			glLoadIdentity();
			glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
			glMatrixMode(GL_MODELVIEW);
			glLoadIdentity();
			glEnable(GL_TEXTURE_2D);
			glEnable(GL_BLEND);
			glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
			glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
			glEnableClientState(GL_VERTEX_ARRAY);
			glEnableClientState(GL_COLOR_ARRAY);
			glEnableClientState(GL_TEXTURE_COORD_ARRAY);
		}

		~BareGlWindow()
		{
			if (this->context != nullptr)
			{
				glDeleteTextures(1, &this->texture);
				SDL_GL_DeleteContext(this->context);
			}
			if (this->window != nullptr)
			{
				SDL_DestroyWindow(this->window);
			}
		}

		BareGlWindow(const BareGlWindow&) = delete;
		BareGlWindow& operator=(const BareGlWindow&) = delete;

		bool isOpen() const { return this->context != nullptr; }

		// Points the client arrays at the vertices.
		static void setVertices(const BareVertex* vertices)
		{
			glVertexPointer(3, GL_FLOAT, sizeof(BareVertex), &vertices[0].x);
			glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(BareVertex), &vertices[0].r);
			glTexCoordPointer(2, GL_FLOAT, sizeof(BareVertex), &vertices[0].u);
		}

		SDL_Window* window = nullptr;
		SDL_GLContext context = nullptr;
		GLuint texture = 0;
	};
}
