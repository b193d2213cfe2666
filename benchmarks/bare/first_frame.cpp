// The least a player does before its first frame: an SDL2 window with an OpenGL 2.1 context,
// one cleared frame presented, the moments reported on standard output as the engine test
// program reports them ("program entered", "first frame presented", each with the steady
// clock in nanoseconds), then the number of shared objects it has loaded by then ("shared
// objects"). With --textured the frame also shows one alpha-blended textured
// quad, as a scene's first frame does: a software rasteriser compiles its pipeline for it.
// The window is 640x480 unless a width and a height follow:
//   bare_first_frame [--textured] [WIDTH HEIGHT]
#include <GL/gl.h>
#include <SDL2/SDL.h>
#include <link.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
	void report(const char* moment)
	{
		long long nanoseconds = (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
			std::chrono::steady_clock::now().time_since_epoch()).count();
		printf("%s %lld\n", moment, nanoseconds);
		fflush(stdout);
	}

	// Named objects only: the program itself has no name.
	int countSharedObject(struct dl_phdr_info* info, size_t, void* count)
	{
		*(long long*)count += (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0' ? 1 : 0);
		return 0;
	}

	void drawTexturedQuad(int width, int height)
	{
		std::vector<unsigned char> pixels(8 * 8 * 4, 200);
		GLuint texture = 0;
		glGenTextures(1, &texture);
		glBindTexture(GL_TEXTURE_2D, texture);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
		glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
		glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
		glEnable(GL_TEXTURE_2D);
		glEnable(GL_BLEND);
		glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
		glMatrixMode(GL_PROJECTION);
		glLoadIdentity();
		glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
		float w = (float)width;
		float h = (float)height;
		glBegin(GL_QUADS);
		glTexCoord2f(0.0f, 0.0f); glVertex2f(0.0f, 0.0f);
		glTexCoord2f(1.0f, 0.0f); glVertex2f(w, 0.0f);
		glTexCoord2f(1.0f, 1.0f); glVertex2f(w, h);
		glTexCoord2f(0.0f, 1.0f); glVertex2f(0.0f, h);
		glEnd();
		glDeleteTextures(1, &texture);
	}
}

int main(int argc, char** argv)
{
	report("program entered");
	int next = 1;
	bool textured = (argc > next && strcmp(argv[next], "--textured") == 0);
	next += (textured ? 1 : 0);
	int width = 640;
	int height = 480;
	if (argc == next + 2)
	{
		width = atoi(argv[next]);
		height = atoi(argv[next + 1]);
	}
	if ((argc != next && argc != next + 2) || width <= 0 || height <= 0)
	{
		fprintf(stderr, "usage: bare_first_frame [--textured] [WIDTH HEIGHT]\n");
		return 2;
	}
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		fprintf(stderr, "bare_first_frame: %s\n", SDL_GetError());
		return 1;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_Window* window = SDL_CreateWindow("bare_first_frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height, SDL_WINDOW_OPENGL);
	SDL_GLContext context = (window != nullptr ? SDL_GL_CreateContext(window) : nullptr);
	if (context == nullptr)
	{
		fprintf(stderr, "bare_first_frame: %s\n", SDL_GetError());
		return 1;
	}
	glViewport(0, 0, width, height);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	if (textured)
	{
		drawTexturedQuad(width, height);
	}
	SDL_GL_SwapWindow(window);
	report("first frame presented");
	long long objects = 0;
	dl_iterate_phdr(countSharedObject, &objects);
	printf("shared objects %lld\n", objects);
	fflush(stdout);
	SDL_GL_DeleteContext(context);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return 0;
}
