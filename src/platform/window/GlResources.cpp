/*
 * Wraps shader programs, textures and clip-space triangle buffers so that each object holds its GL
 * names and deletes them in its destructor, with 0 meaning nothing made yet. A program is built
 * first, then made current with use() before set() is called, since uniforms go to the current
 * program. Uploads and binds change context-wide state and leave it changed, so a caller must not
 * count on an earlier binding surviving them.
 */
#include "platform/window/GlResources.h"

#include <vector>

#include <glm/gtc/type_ptr.hpp>

namespace furrow::window {
using namespace furrow::gl;

namespace {
GLuint compile(GLenum kind, std::string_view source, std::string& error) {
    GLuint shader = glCreateShader(kind);
    // The header goes first because #version must precede everything but comments and blank space;
    // a #define that a caller puts before its source thus lands after it. The copy also ends in
    // the zero that the null length argument relies on and a string_view does not promise.
    std::string full = std::string(kGlslHeader) + std::string(source);
    const char* text = full.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
}  // namespace

ShaderProgram::~ShaderProgram() {
    if (program_) glDeleteProgram(program_);
}

bool ShaderProgram::build(std::string_view vs, std::string_view fs, std::string& error) {
    GLuint v = compile(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = compile(GL_FRAGMENT_SHADER, fs, error);
    if (!f) {
        glDeleteShader(v);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, v);
    glAttachShader(program_, f);
    glLinkProgram(program_);
    // The program keeps attached shaders alive; these calls only flag them, and they go when the
    // program does.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        error = std::string("link: ") + log;
        glDeleteProgram(program_);
        // Zero keeps the destructor from deleting it again and tells callers of id() there is no
        // program.
        program_ = 0;
        return false;
    }
    return true;
}

void ShaderProgram::use() const { glUseProgram(program_); }
// Gives -1 for a name the linked program does not use, and the glUniform calls silently ignore -1.
GLint ShaderProgram::uniform(const char* name) const { return glGetUniformLocation(program_, name); }
void ShaderProgram::set(const char* n, int v) const { glUniform1i(uniform(n), v); }
void ShaderProgram::set(const char* n, float v) const { glUniform1f(uniform(n), v); }
void ShaderProgram::set(const char* n, const glm::vec2& v) const { glUniform2f(uniform(n), v.x, v.y); }
void ShaderProgram::set(const char* n, const glm::vec3& v) const { glUniform3f(uniform(n), v.x, v.y, v.z); }
void ShaderProgram::set(const char* n, const glm::vec4& v) const { glUniform4f(uniform(n), v.x, v.y, v.z, v.w); }
void ShaderProgram::set(const char* n, const glm::mat4& v) const {
    glUniformMatrix4fv(uniform(n), 1, GL_FALSE, glm::value_ptr(v));
}

GpuTexture::~GpuTexture() {
    if (texture_) glDeleteTextures(1, &texture_);
}

void GpuTexture::upload(int width, int height, const std::uint8_t* rgba, bool smooth) {
    if (!texture_) glGenTextures(1, &texture_);
    width_ = width;
    height_ = height;
    glBindTexture(GL_TEXTURE_2D, texture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    GLint filter = smooth ? GL_LINEAR : GL_NEAREST;
    // No mipmaps are made, and the default minifying filter needs them: without this the texture
    // would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

ClipTriangles::~ClipTriangles() {
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
}

void ClipTriangles::init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Records vbo_ in the vertex array, so both must be bound by now.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
}

void ClipTriangles::bind(const std::vector<glm::vec2>& corners) {
    glBindVertexArray(vao_);
    // The vertex array does not remember this binding, and glBufferData writes to whatever buffer
    // is bound here.
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(corners.size() * sizeof(glm::vec2)), corners.data(), GL_STREAM_DRAW);
}

void allocateTarget(GLuint texture, glm::ivec2 size, GLenum internalFormat, GLenum format, GLenum type, GLint filter) {
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Null data reserves storage with undefined contents; draw or clear before reading.
    glTexImage2D(GL_TEXTURE_2D, 0, GLint(internalFormat), size.x, size.y, 0, format, type, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void allocateColourTarget(GLuint texture, glm::ivec2 size) {
    allocateTarget(texture, size, GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE);
}

void GpuTexture::bind(int unit) const {
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

}  // namespace furrow::window
