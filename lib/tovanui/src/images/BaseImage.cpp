/*
 * Starts each image outside any dataset, so its full name stays unqualified; the destructor does
 * nothing.
 */
#include "tovanui/BaseImage.h"

namespace tovanui
{
	BaseImage::BaseImage() :
		dataset(nullptr)
	{
	}

	BaseImage::~BaseImage()
	{
	}
}
