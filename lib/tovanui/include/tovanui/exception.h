#pragma once
// The GUI library's errors: misuse of the object tree, the registries and the factories.
// Every one is a quarn::exception, so any boundary that catches those catches these too.

#include <quarn/exception.h>
#include <quarn/qstr.h>

namespace tovanui
{
	class Dataset;

	// The base of the family; thrown as it is for registry and dataset errors. The type
	// name is accepted for the record only: it does not enter the message.
	class _GenericException : public quarn::exception
	{
	public:
		_GenericException(const qstr& errorText, const qstr& typeName, const char* sourceFile, int line);
		_GenericException(const _GenericException& other) = default;
		virtual ~_GenericException() = default;
	};

	// "<class> already exists: <name> in dataset <dataset>".
	class _ResourceExistsException : public _GenericException
	{
	public:
		_ResourceExistsException(const qstr& objectName, const qstr& className, Dataset* dataset, const char* sourceFile, int line);
	};

	// "<class> doesn't exist: '<name>' in dataset '<dataset>'".
	class _ResourceNotExistsException : public _GenericException
	{
	public:
		_ResourceNotExistsException(const qstr& objectName, const qstr& className, Dataset* dataset, const char* sourceFile, int line);
	};

	// The thrower gives the whole text.
	class _ObjectExistsException : public _GenericException
	{
	public:
		_ObjectExistsException(const qstr& errorText, const char* sourceFile, int line);
	};

	// A typed lookup found an object of another class; the thrower gives the whole text.
	class _InvalidObjectTypeCast : public _GenericException
	{
	public:
		_InvalidObjectTypeCast(const qstr& errorText);
	};

	class _ObjectHasParentException : public _GenericException
	{
	public:
		_ObjectHasParentException(const qstr& childName, const qstr& parentName);
	};

	class _ObjectWithoutParentException : public _GenericException
	{
	public:
		_ObjectWithoutParentException(const qstr& objectName);
	};

	class _ObjectNotChildException : public _GenericException
	{
	public:
		_ObjectNotChildException(const qstr& childName, const qstr& parentName);
	};

	class _ObjectFactoryExistsException : public _GenericException
	{
	public:
		_ObjectFactoryExistsException(const qstr& factoryName);
	};

	class _ObjectFactoryNotExistsException : public _GenericException
	{
	public:
		_ObjectFactoryNotExistsException(const qstr& factoryName);
	};

	class _AnimatorFactoryExistsException : public _GenericException
	{
	public:
		_AnimatorFactoryExistsException(const qstr& factoryName);
	};
}
