#pragma once
// Every public header of the XML library.

#include "qxml/Document.h"
#include "qxml/Node.h"
#include "qxml/Property.h"
#include "qxml/_XMLException.h"
