#pragma once

// The geometry value types and the spline.
#include "Matrix3.h"
#include "Matrix4.h"
#include "Rectangle.h"
#include "Spline.h"
#include "Vector2.h"
#include "Vector3.h"
