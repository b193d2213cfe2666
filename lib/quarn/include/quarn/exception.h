#pragma once
// The error type that crosses every layer, and the foundation's own kinds of it.
// Each message is formatted once, as "[file:line] text" with the base name of the
// source file that raised it.

#include <string>

class qstr;

namespace quarn
{
	class exception
	{
	public:
		exception(const qstr& message, const char* sourceFile, int line);
		exception(const exception& other) = default;
		exception& operator=(const exception& other) = default;
		virtual ~exception() = default;

		// The formatted message.
		virtual qstr getMessage() const;
		// What getMessage returns; catch blocks read the text this way.
		qstr message() const;

	protected:
		// Replaces the message with "[base name of sourceFile:line] message".
		void _setInternalMessage(const qstr& message, const char* sourceFile, int line);

	private:
		std::string msg;
	};

	class _container_index_error : public exception
	{
	public:
		_container_index_error(int index, const char* sourceFile, int line);
	};

	class _container_empty_error : public exception
	{
	public:
		_container_empty_error(const qstr& functionName, const char* sourceFile, int line);
	};

	class _container_element_not_found : public exception
	{
	public:
		_container_element_not_found(const char* sourceFile, int line);
	};

	class _container_range_error : public exception
	{
	public:
		_container_range_error(int start, int count, const char* sourceFile, int line);
	};

	class _file_not_open : public exception
	{
	public:
		_file_not_open(const qstr& descriptor, const char* sourceFile, int line);
	};

	class _file_not_writeable : public exception
	{
	public:
		_file_not_writeable(const qstr& descriptor, const char* sourceFile, int line);
	};

	class _resource_not_exists : public exception
	{
	public:
		_resource_not_exists(const qstr& type, const qstr& name, const qstr& container, const char* sourceFile, int line);
	};

	class _resource_already_exists : public exception
	{
	public:
		_resource_already_exists(const qstr& type, const qstr& name, const qstr& container, const char* sourceFile, int line);
	};
}

// Messages are qstr: make it complete wherever exceptions are caught.
#include "quarn/qstr.h"
