// The image's property table, read and written by name as text.

#include "tovanui/Image.h"

#include <quarn/qlog.h>
#include <quarn/qrdir.h>
#include <tovan/BlendMode.h>
#include <tovan/ColorMode.h>
#include <tovan/tovanUtil.h>

#include "tovanui/Dataset.h"
#include "tovanui/Texture.h"
#include "tovanui/tovanuiMain.h"

namespace tovanui
{
	// Booleans are written as "1" or "0".
	static qstr boolText(bool value)
	{
		return value ? "1" : "0";
	}

	// Floats are printed with six decimals; for example, 1.5 becomes "1.500000".
	static qstr floatText(float value)
	{
		return qsprintf("%f", value);
	}

	// The x or y form of the deprecated mirroring names, for their warnings.
	static qstr scaleNameFor(const qstr& name)
	{
		// Any name other than the two x spellings maps to the y replacement, so it is called only
		// with one of the four mirroring names.
		return (name == "invert_x" || name == "invertx") ? "Object.scale_x" : "Object.scale_y";
	}

	// Lists the names getProperty and setProperty accept, in this order. The alternative spellings
	// "vertical", "invertx" and "inverty" are accepted but not listed.
	qarray<PropertyDescription> Image::getPropertyDescriptions() const
	{
		// Built once on the first call and then shared by every image and by subclasses that call
		// this method.
		static qarray<PropertyDescription> descriptions;
		if (descriptions.size() == 0)
		{
			descriptions << PropertyDescription("rect", PropertyDescription::RECTANGLE);
			descriptions << PropertyDescription("position", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("size", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("w", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("h", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("clip_rect", PropertyDescription::RECTANGLE);
			descriptions << PropertyDescription("clip_position", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("clip_size", PropertyDescription::VECTOR2);
			descriptions << PropertyDescription("clip_x", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("clip_y", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("clip_w", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("clip_h", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("color", PropertyDescription::COLOR);
			descriptions << PropertyDescription("rotated", PropertyDescription::BOOL);
			descriptions << PropertyDescription("invert_x", PropertyDescription::BOOL);
			descriptions << PropertyDescription("invert_y", PropertyDescription::BOOL);
			descriptions << PropertyDescription("blend_mode", PropertyDescription::ENUM);
			descriptions << PropertyDescription("color_mode", PropertyDescription::ENUM);
			descriptions << PropertyDescription("color_mode_factor", PropertyDescription::FLOAT);
			descriptions << PropertyDescription("texture", PropertyDescription::STRING);
			descriptions << PropertyDescription("dataset", PropertyDescription::STRING);
		}
		return descriptions;
	}

	// Matches names in order and returns an empty string for any name it does not know.
	qstr Image::getProperty(const qstr& name)
	{
		if (name == "rect") return tovan::rectToStr(this->srcRect);
		if (name == "position") return tovan::vector2ToStr(this->srcRect.getPosition());
		if (name == "size") return tovan::vector2ToStr(this->srcRect.getSize());
		if (name == "x") return floatText(this->srcRect.x);
		if (name == "y") return floatText(this->srcRect.y);
		if (name == "w") return floatText(this->srcRect.width);
		if (name == "h") return floatText(this->srcRect.height);
		if (name == "clip_rect") return tovan::rectToStr(this->clipRect);
		if (name == "clip_position") return tovan::vector2ToStr(this->clipRect.getPosition());
		if (name == "clip_size") return tovan::vector2ToStr(this->clipRect.getSize());
		if (name == "clip_x") return floatText(this->clipRect.x);
		if (name == "clip_y") return floatText(this->clipRect.y);
		if (name == "clip_w") return floatText(this->clipRect.width);
		if (name == "clip_h") return floatText(this->clipRect.height);
		if (name == "color") return this->color.hex(false);
		if (name == "rotated") return boolText(this->rotated);
		if (name == "vertical")
		{
			qlog::warn(logTag, "'vertical' is deprecated. Use 'rotated' instead.");
			return boolText(this->rotated);
		}
		// Both spellings of each mirroring name still read the flag, but each read logs a warning
		// naming the replacement property.
		if (name == "invert_x" || name == "invertx" || name == "invert_y" || name == "inverty")
		{
			qlog::warn(logTag, "'" + name + "' is deprecated. Use '" + scaleNameFor(name) + "' instead.");
			bool x = (name == "invert_x" || name == "invertx");
			return boolText(x ? this->invertX : this->invertY);
		}
		if (name == "blend_mode")
		{
			// "alpha" reads back as "default", as does a value outside the list.
			const char* word = (this->blendMode != tovan::BlendMode::ALPHA ? tovan::blendModeName(this->blendMode) : nullptr);
			return (word != nullptr ? qstr(word) : qstr("default"));
		}
		if (name == "color_mode")
		{
			// "default" reads back as "multiply", as does a value outside the list.
			const char* word = (this->colorMode != tovan::ColorMode::DEFAULT ? tovan::colorModeName(this->colorMode) : nullptr);
			return (word != nullptr ? qstr(word) : qstr("multiply"));
		}
		if (name == "color_mode_factor") return floatText(this->colorModeFactor);
		// Returns the texture's file name passed through qrdir::baseName, or an empty string when
		// the image has no texture.
		if (name == "texture") return (this->texture != nullptr ? qrdir::baseName(this->texture->getFilename()) : qstr(""));
		// Returns the dataset's name, or an empty string when the image belongs to none.
		if (name == "dataset") return (this->dataset != nullptr ? this->dataset->getName() : qstr(""));
		return "";
	}

	// Returns true when the name is handled, even when the value cannot be used, and false for
	// unknown names, so a subclass can try its own names first and fall back here.
	bool Image::setProperty(const qstr& name, const qstr& value)
	{
		if (name == "rect")
		{
			// setSrcRect marks the coordinates stale only if the rectangle really changes.
			this->setSrcRect(tovan::strToRect(value));
			return true;
		}
		// Two fields change on a copy that is set in one call, so the coordinates are invalidated
		// once and only on a real change.
		if (name == "position" || name == "size")
		{
			vekta::Vector2 v = tovan::strToVector2(value);
			vekta::Rectangle rect = this->srcRect;
			if (name == "position")
			{
				rect.x = v.x;
				rect.y = v.y;
			}
			else
			{
				rect.width = v.x;
				rect.height = v.y;
			}
			this->setSrcRect(rect);
			return true;
		}
		// Single fields go through _setGeometry, which keeps the staleness rule of the rectangle
		// setters.
		if (name == "x") { this->_setGeometry(this->srcRect.x, value.toFloat()); return true; }
		if (name == "y") { this->_setGeometry(this->srcRect.y, value.toFloat()); return true; }
		if (name == "w") { this->_setGeometry(this->srcRect.width, value.toFloat()); return true; }
		if (name == "h") { this->_setGeometry(this->srcRect.height, value.toFloat()); return true; }
		if (name == "clip_rect")
		{
			this->setClipRect(tovan::strToRect(value));
			return true;
		}
		// Unlike the other clip setters, this writes the fields directly and always marks the
		// coordinates stale, even when the value is unchanged.
		if (name == "clip_position" || name == "clip_size")
		{
			vekta::Vector2 v = tovan::strToVector2(value);
			if (name == "clip_position")
			{
				this->clipRect.x = v.x;
				this->clipRect.y = v.y;
			}
			else
			{
				this->clipRect.width = v.x;
				this->clipRect.height = v.y;
			}
			this->textureCoordinatesLoaded = false;
			return true;
		}
		if (name == "clip_x") { this->_setGeometry(this->clipRect.x, value.toFloat()); return true; }
		if (name == "clip_y") { this->_setGeometry(this->clipRect.y, value.toFloat()); return true; }
		if (name == "clip_w") { this->_setGeometry(this->clipRect.width, value.toFloat()); return true; }
		if (name == "clip_h") { this->_setGeometry(this->clipRect.height, value.toFloat()); return true; }
		// The tint is applied at draw time, so changing the color leaves the texture coordinates
		// valid.
		if (name == "color")
		{
			this->color.set(value);
			return true;
		}
		// setRotated marks the coordinates stale only on a real change; "vertical" below does the
		// same after logging a warning.
		if (name == "rotated")
		{
			this->setRotated(value.toBool());
			return true;
		}
		if (name == "vertical")
		{
			qlog::warn(logTag, "'vertical=' is deprecated. Use 'rotated=' instead.");
			this->setRotated(value.toBool());
			return true;
		}
		// Mirroring is set through setInvertX or setInvertY, which mark the coordinates stale only
		// on a real change.
		if (name == "invert_x" || name == "invertx" || name == "invert_y" || name == "inverty")
		{
			qlog::warn(logTag, "'" + name + "=' is deprecated. Use '" + scaleNameFor(name) + "=' instead.");
			if (name == "invert_x" || name == "invertx")
			{
				this->setInvertX(value.toBool());
			}
			else
			{
				this->setInvertY(value.toBool());
			}
			return true;
		}
		if (name == "blend_mode")
		{
			// An unknown mode name logs a warning through _warnBadValue, and the property still
			// counts as handled.
			if (!tovan::blendModeFromName(value, this->blendMode)) this->_warnBadValue(name, value);
			return true;
		}
		if (name == "color_mode")
		{
			if (!tovan::colorModeFromName(value, this->colorMode)) this->_warnBadValue(name, value);
			return true;
		}
		// The factor is stored as parsed, with no range check, and takes effect at the next
		// render.
		if (name == "color_mode_factor")
		{
			this->colorModeFactor = value.toFloat();
			return true;
		}
		return false;
	}

	// The warning names the property, the rejected value and the image's own name, not its full
	// dataset name.
	void Image::_warnBadValue(const qstr& name, const qstr& value) const
	{
		qlog::warnf(logTag, "Value '%s' does not exist for property '%s' in '%s'!", value.c_str(), name.c_str(),
			this->name.c_str());
	}
}
