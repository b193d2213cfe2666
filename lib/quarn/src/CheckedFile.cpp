/*
 * Reads a file's text through CheckedOpen, so that special files and folder-confinement breaks are
 * refused rather than read.
 */
#include "quarn/CheckedFile.h"

#include "CheckedOpen.h"
#include "quarn/qrdir.h"

namespace quarn
{
	qstr CheckedFile::read(const qstr& filename)
	{
		CheckedFile file;
		file.filename = qrdir::normalize(filename);
		file.handle = CheckedOpen::forReading(file.filename);
		file._updateDataSize();
		qstr result = file.StreamBase::read(qstr());
		file.close();
		return result;
	}
}
