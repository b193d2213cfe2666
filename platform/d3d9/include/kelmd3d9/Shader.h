#pragma once

namespace kelmd3d9 {

enum class ShaderType { Pixel, Vertex };

// Constant register kinds: booleans (4 bytes each), four ints or four floats.
enum class ShaderConstantType { Bool, Int, Float };

// A programmable shader. Direct3D 9 shader byte code cannot run on this
// device, so no shader is ever created; the type exists so that callers can
// hold one and select the fixed-function pipeline with null.
class Shader {
public:
    virtual ~Shader() = default;
    ShaderType getType() const { return type; }

protected:
    explicit Shader(ShaderType t) : type(t) {}

private:
    ShaderType type;
};

} // namespace kelmd3d9
