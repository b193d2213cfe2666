/*
 * Constructs and copies the plain object base that reports class name "kelm.Object".
 */
#include "objects/KelmObject.h"

KelmObject::KelmObject(const qstr& name) : tovanui::Object(name)
{
}

KelmObject::~KelmObject()
{
}

KelmObject* KelmObject::clone()
{
	return new KelmObject(*this);
}

qstr KelmObject::getClassName() const
{
	return "kelm.Object";
}
