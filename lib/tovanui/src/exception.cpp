/*
 * Builds the message text for the library's exception types, and each constructor hands it, with a
 * source file and line, to quarn::exception through _GenericException. The resource and
 * object-exists exceptions report the place the caller passes in. The rest report one of the fixed
 * source names below with a fixed line, so every instance of a type names the same place. Names
 * passed in are placed into the text as given, quoted in some messages and not in others.
 */
#include "tovanui/exception.h"

#include "tovanui/Dataset.h"

namespace tovanui
{
	// Messages name the place each error is raised from, whoever constructs it.
	static const char* const objectSource = "src/objects/Object";
	static const char* const baseObjectSource = "src/BaseObject";
	static const char* const frontSource = "src/tovanui";
	static const char* const datasetHeaderSource = "tovanui/include/tovanui/Dataset";

	// A null dataset gives an empty name, so the message ends with an empty dataset name rather
	// than failing.
	static qstr datasetName(Dataset* dataset)
	{
		return (dataset != nullptr ? dataset->getName() : qstr(""));
	}

	_GenericException::_GenericException(const qstr& errorText, const qstr& typeName, const char* sourceFile, int line) :
		quarn::exception(errorText, sourceFile, line)
	{
		(void)typeName;
	}

	// For example, class "Image", object "bg" and dataset "menu" give "Image already exists: bg in
	// dataset menu".
	_ResourceExistsException::_ResourceExistsException(const qstr& objectName, const qstr& className, Dataset* dataset, const char* sourceFile, int line) :
		_GenericException(className + " already exists: " + objectName + " in dataset " + datasetName(dataset), "ResourceExistsException", sourceFile, line)
	{
	}

	// This is the same form as the exists message, with the object and dataset names in quotes.
	_ResourceNotExistsException::_ResourceNotExistsException(const qstr& objectName, const qstr& className, Dataset* dataset, const char* sourceFile, int line) :
		_GenericException(className + " doesn't exist: '" + objectName + "' in dataset '" + datasetName(dataset) + "'", "ResourceNotExistsException", sourceFile, line)
	{
	}

	// The caller composes the whole text itself, and only the source place is passed through.
	_ObjectExistsException::_ObjectExistsException(const qstr& errorText, const char* sourceFile, int line) :
		_GenericException(errorText, "ObjectExistsException", sourceFile, line)
	{
	}

	// The caller gives the text; the place is always the dataset header.
	_InvalidObjectTypeCast::_InvalidObjectTypeCast(const qstr& errorText) :
		_GenericException(errorText, "InvalidObjectTypeCast", datasetHeaderSource, 148)
	{
	}

	// Raised when attaching a child that already has a parent; the message names both objects.
	_ObjectHasParentException::_ObjectHasParentException(const qstr& childName, const qstr& parentName) :
		_GenericException("Cannot attach object '" + childName + "' to object '" + parentName + "', object already attached to another parent",
			"ObjectHasParentException", objectSource, 226)
	{
	}

	// Raised when detaching an object that has no parent; the message names only that object.
	_ObjectWithoutParentException::_ObjectWithoutParentException(const qstr& objectName) :
		_GenericException("Cannot detach object '" + objectName + "', object has no parent", "ObjectWithoutParentException", baseObjectSource, 221)
	{
	}

	_ObjectNotChildException::_ObjectNotChildException(const qstr& childName, const qstr& parentName) :
		_GenericException("Cannot detach object '" + childName + "' from object '" + parentName + "', object is not a child",
			"ObjectNotChildException", objectSource, 250)
	{
	}

	// Raised on a duplicate object factory name. The not-exists and animator variants below follow
	// the same pattern with their own fixed place.
	_ObjectFactoryExistsException::_ObjectFactoryExistsException(const qstr& factoryName) :
		_GenericException("Object factory named '" + factoryName + "' already exists", "ObjectFactoryExistsException", frontSource, 290)
	{
	}

	_ObjectFactoryNotExistsException::_ObjectFactoryNotExistsException(const qstr& factoryName) :
		_GenericException("Object factory named '" + factoryName + "' doesn't exists", "ObjectFactoryNotExistsException", frontSource, 308)
	{
	}

	_AnimatorFactoryExistsException::_AnimatorFactoryExistsException(const qstr& factoryName) :
		_GenericException("Animator factory named '" + factoryName + "' already exists", "AnimatorFactoryExistsException", frontSource, 299)
	{
	}
}
