// The dataset's texture housekeeping. Textures enter the dataset with the texture work,
// which fills these in; until then the map stays empty.

#include "tovanui/Dataset.h"

namespace tovanui
{
	static const char* const datasetSource = "src/Dataset";

	Texture* Dataset::getTexture(const qstr& name)
	{
		Texture* texture = this->textures.tryGet(name, nullptr);
		if (texture == nullptr)
		{
			throw _ResourceNotExistsException(name, "Texture", this, datasetSource, __LINE__);
		}
		return texture;
	}

	void Dataset::updateTextures(float timeDelta)
	{
		(void)timeDelta;
	}

	void Dataset::updateTexturesLocalization()
	{
	}

	void Dataset::unloadUnusedTextures()
	{
	}

	void Dataset::_deleteTextures()
	{
		this->textures.clear();
	}
}
