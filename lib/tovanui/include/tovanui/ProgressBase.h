#pragma once
// The state the progress bar and circle share, mixed in beside their image box: a value
// from 0 to 1 (stored as written, clamped when drawn), the image that shows the progress
// and an optional mask drawn over it.

#include <quarn/qarray.h>
#include <quarn/qstr.h>

#include "tovanui/PropertyDescription.h"

namespace tovanui
{
	class Dataset;
	class Image;

	class ProgressBase
	{
	public:
		ProgressBase();
		ProgressBase(const ProgressBase& other) = default;
		virtual ProgressBase* clone() = 0;
		virtual ~ProgressBase();

		// Answered by the widget from its object part.
		virtual Dataset* getDataset() const = 0;
		// "progress_image", "mask_image", "progress".
		virtual qarray<PropertyDescription> getPropertyDescriptions() const;

		// The mix-in's properties; "" for a name it does not hold.
		qstr getProperty(const qstr& name);
		// True when handled; a missing image raises _ResourceNotExistsException.
		bool setProperty(const qstr& name, const qstr& value);

		// Each stores the image and its full name ("null" for none).
		void setProgressImage(Image* image);
		void setMaskImage(Image* image);
		// False, changing nothing, when the name is the stored one; else the dataset's image of
		// that name ("" clears it) and true. A missing image raises _ResourceNotExistsException.
		bool trySetProgressImageByName(const qstr& name);
		bool trySetMaskImageByName(const qstr& name);

		Image* getProgressImage() const { return this->progressImage; }
		Image* getMaskImage() const { return this->maskImage; }
		qstr getProgressImageName() const { return this->progressImageName; }
		qstr getMaskImageName() const { return this->maskImageName; }
		float getProgress() const { return this->progress; }
		void setProgress(float value) { this->progress = value; }

	protected:
		Image* progressImage;
		qstr progressImageName;
		Image* maskImage;
		qstr maskImageName;
		float progress;

		// The progress and mask images of the unloading dataset fall back to none.
		void _releaseProgressImagesOf(Dataset* dataset, const qstr& ownerName);
		// The progress clamped to 0..1; NaN counts as 0.
		float _clampedProgress() const;

	private:
		bool _tryStoreImageByName(Image*& field, qstr& fieldName, const qstr& name);
		static void _storeImage(Image*& field, qstr& fieldName, Image* image);
	};
}
