#pragma once
// Small owners of GL objects. Each must be created and destroyed with the context current.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/GlApi.h"

namespace furrow::window {

class ShaderProgram {
public:
    ShaderProgram() = default;
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;
    ~ShaderProgram();

    // Compiles and links; false with the driver's log in error.
    bool build(std::string_view vertexSource, std::string_view fragmentSource, std::string& error);
    void use() const;
    GLint uniform(const char* name) const;
    void set(const char* name, int v) const;
    void set(const char* name, float v) const;
    void set(const char* name, const glm::vec2& v) const;
    void set(const char* name, const glm::vec3& v) const;
    void set(const char* name, const glm::vec4& v) const;
    void set(const char* name, const glm::mat4& v) const;
    GLuint id() const { return program_; }

private:
    GLuint program_ = 0;
};

// An RGBA8 texture, rows given top first.
class GpuTexture {
public:
    GpuTexture() = default;
    GpuTexture(const GpuTexture&) = delete;
    GpuTexture& operator=(const GpuTexture&) = delete;
    ~GpuTexture();

    void upload(int width, int height, const std::uint8_t* rgba, bool smooth = true);
    void bind(int unit = 0) const;
    GLuint id() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    GLuint texture_ = 0;
    int width_ = 0, height_ = 0;
};

// Triangles given in clip space, one vec2 a corner at attribute 0: passes over parts of
// the screen (the edge blend, the widgets' cover).
class ClipTriangles {
public:
    ClipTriangles() = default;
    ClipTriangles(const ClipTriangles&) = delete;
    ClipTriangles& operator=(const ClipTriangles&) = delete;
    ~ClipTriangles();

    void init();
    // Uploads the corners and leaves the vertex array bound, for glDrawArrays.
    void bind(const std::vector<glm::vec2>& corners);

private:
    GLuint vao_ = 0, vbo_ = 0;
};

// Gives `texture` (bound on unit 0) storage of `size` to draw into and read back, clamped
// at the edges; `filter` for both minifying and magnifying.
void allocateTarget(GLuint texture, glm::ivec2 size, GLenum internalFormat, GLenum format, GLenum type,
                    GLint filter = GL_NEAREST);
// RGBA8 of `size`, read back texel by texel (unfiltered).
void allocateColourTarget(GLuint texture, glm::ivec2 size);

// The GLSL header every shader starts with: desktop 3.3 core, kept to what ES 3.0 has
// (WebGL2 in the browser build).
#ifdef __EMSCRIPTEN__
constexpr const char* kGlslHeader =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
constexpr const char* kGlslHeader = "#version 330 core\n";
#endif

}  // namespace furrow::window
