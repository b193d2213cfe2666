#pragma once
// How a widget lets go of an image of a dataset that unloads.

#include <quarn/qlog.h>

#include "tovanui/Dataset.h"
#include "tovanui/Image.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Whether the image belongs to the unloading dataset; logs the object letting go of it.
	inline bool isImageOf(Image* image, Dataset* dataset, const qstr& ownerName)
	{
		if (image == nullptr || image->getDataset() != dataset)
		{
			return false;
		}
		qlog::writef(logTag, "Object '%s' held image '%s' of unloading dataset '%s'; it lets go of it.",
			ownerName.c_str(), image->getFullName().c_str(), dataset->getName().c_str());
		return true;
	}

	// Clears the image, naming it "null", when it belongs to the unloading dataset.
	inline void releaseImageOf(Dataset* dataset, Image*& field, qstr& fieldName, const qstr& ownerName)
	{
		if (isImageOf(field, dataset, ownerName))
		{
			field = nullptr;
			fieldName = "null";
		}
	}
}
