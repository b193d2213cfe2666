/*
 * Frees the wrapped engine texture when this particle-side texture record is destroyed.
 */
#include "tovanparticle/Texture.h"

#include <tovan/Texture.h>

namespace tovanparticle
{
	Texture::~Texture()
	{
		delete this->texture;
	}
}
