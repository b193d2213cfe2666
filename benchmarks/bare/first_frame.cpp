// The least a player does before its first frame: an SDL2 window with an OpenGL 2.1 context,
// one cleared frame presented, the moment reported on standard output as the engine test
// program reports it ("first frame presented <steady clock nanoseconds>").
#include <GL/gl.h>
#include <SDL2/SDL.h>

#include <chrono>
#include <cstdio>

int main()
{
	if (SDL_Init(SDL_INIT_VIDEO) != 0)
	{
		fprintf(stderr, "bare_first_frame: %s\n", SDL_GetError());
		return 1;
	}
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
	SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
	SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
	SDL_Window* window = SDL_CreateWindow("bare_first_frame", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480, SDL_WINDOW_OPENGL);
	SDL_GLContext context = (window != nullptr ? SDL_GL_CreateContext(window) : nullptr);
	if (context == nullptr)
	{
		fprintf(stderr, "bare_first_frame: %s\n", SDL_GetError());
		return 1;
	}
	glViewport(0, 0, 640, 480);
	glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
	glClear(GL_COLOR_BUFFER_BIT);
	SDL_GL_SwapWindow(window);
	long long nanoseconds = (long long)std::chrono::duration_cast<std::chrono::nanoseconds>(
		std::chrono::steady_clock::now().time_since_epoch()).count();
	printf("first frame presented %lld\n", nanoseconds);
	fflush(stdout);
	SDL_GL_DeleteContext(context);
	SDL_DestroyWindow(window);
	SDL_Quit();
	return 0;
}
