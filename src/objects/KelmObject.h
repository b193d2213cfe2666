#pragma once
// The plain base of the engine's own object classes; nothing creates a bare one by name.

#include <quarn/qstr.h>
#include <tovanui/Object.h>

class KelmObject : public tovanui::Object
{
public:
	explicit KelmObject(const qstr& name);
	KelmObject(const KelmObject& other) = default;
	~KelmObject() override;

	KelmObject* clone() override;
	qstr getClassName() const override;
};
