/*
 * Reads a compiled shader whole into a byte vector, from a plain file or from game data, after
 * checking that the file exists. Any quarn or standard exception thrown while opening or reading
 * becomes a false result.
 */
#include "ShaderCode.h"

#include <exception>

#include <quarn/File.h>
#include <quarn/Resource.h>
#include <quarn/Stream.h>
#include <quarn/exception.h>

namespace tovan
{
	static bool readAll(quarn::StreamBase& file, std::vector<unsigned char>& code)
	{
		quarn::Stream bytes;
		bytes.writeRaw(file);
		// Copies byte by byte into the resized vector. readAll never returns false; failures reach
		// the caller only as exceptions.
		code.resize((size_t)bytes.size());
		for (int i = 0; i < bytes.size(); ++i)
		{
			code[i] = bytes[i];
		}
		return true;
	}

	bool readShaderCode(const qstr& filename, bool fromResource, std::vector<unsigned char>& code)
	{
		code.clear();
		qstr path = (fromResource ? quarn::Resource::makeFullPath(filename) : filename);
		// The existence check uses the full resource path, while both open calls receive filename
		// as passed.
		if (!quarn::File::exists(path, true))
		{
			return false;
		}
		try
		{
			if (fromResource)
			{
				quarn::Resource file;
				file.open(filename);
				return readAll(file, code);
			}
			quarn::File file;
			file.open(filename, quarn::File::Read);
			return readAll(file, code);
		}
		catch (quarn::exception&)
		{
		}
		catch (std::exception&)
		{
		}
		return false;
	}
}
