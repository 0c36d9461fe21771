#include "platform/render/Texture.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <stb_image.h>

#include "platform/log/Log.h"

namespace furrow {

void FloatRect::bind(Binder<FloatRect>& b) {
    b.field("x", &FloatRect::x).field("y", &FloatRect::y).field("width", &FloatRect::width).field("height", &FloatRect::height);
}
FURROW_RECORD(FloatRect)

namespace {

std::uint8_t toByte(float v) {
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int clampSide(int v, const std::string& name, const char* what) {
    if (v >= 1 && v <= Texture::kMaxSide) return v;
    int c = std::clamp(v, 1, Texture::kMaxSide);
    log::warn("texture '", name, "': ", what, " ", v, " out of range 1..", Texture::kMaxSide, "; using ", c);
    return c;
}

bool isPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}
bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

// Decodes into rgba; an error text on failure.
std::string decode(std::span<const std::uint8_t> bytes, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    if (bytes.empty()) return "no data";
    if (!isPng(bytes) && !isJpeg(bytes)) return "not a PNG or JPEG picture";
    if (bytes.size() > std::size_t(INT_MAX)) return "file too large";
    int comp = 0;
    // The header is checked first so that a forged size cannot ask for gigabytes.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp))
        return std::string("corrupt picture (") + stbi_failure_reason() + ")";
    if (w < 1 || h < 1 || w > Texture::kMaxPictureSide || h > Texture::kMaxPictureSide)
        return "picture size " + std::to_string(w) + "x" + std::to_string(h) + " is beyond " +
               std::to_string(Texture::kMaxPictureSide) + " pixels on a side";
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
    if (!data) return std::string("corrupt picture (") + stbi_failure_reason() + ")";
    rgba.assign(data, data + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(data);
    return {};
}

}  // namespace

Texture::Texture(int width, int height, Color fillColor, std::string name) : name_(std::move(name)) {
    width_ = clampSide(width, name_, "width");
    height_ = clampSide(height, name_, "height");
    pixels_.resize(std::size_t(width_) * std::size_t(height_) * 4);
    fill(fillColor);
}

std::shared_ptr<Texture> Texture::create(int width, int height, Color fillColor, std::string name) {
    return std::make_shared<Texture>(width, height, fillColor, std::move(name));
}

std::shared_ptr<Texture> Texture::loadFile(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot open texture '" + file.string() + "'";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string why = decode(bytes, w, h, rgba);
    if (!why.empty()) {
        error = "texture '" + file.string() + "': " + why;
        return nullptr;
    }
    auto t = std::make_shared<Texture>(1, 1, Color{}, file.stem().string());
    t->width_ = w;
    t->height_ = h;
    t->pixels_ = std::move(rgba);
    return t;
}

bool Texture::loadImage(std::span<const std::uint8_t> bytes) {
    int w = 0, h = 0;
    std::vector<std::uint8_t> rgba;
    std::string why = decode(bytes, w, h, rgba);
    if (!why.empty()) {
        log::warn("texture '", name_, "': cannot load picture: ", why);
        return false;
    }
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
    ++version_;
}

void Texture::fill(const Color& c) {
    const std::uint8_t px[4] = {toByte(c.r), toByte(c.g), toByte(c.b), toByte(c.a)};
    for (std::size_t i = 0; i < pixels_.size(); i += 4) std::memcpy(&pixels_[i], px, 4);
    ++version_;
}

// ---------------------------------------------------------------------------------
std::shared_ptr<Sprite> Sprite::create(std::shared_ptr<Texture> texture, FloatRect rect, glm::vec2 pivot,
                                       float pixelsPerUnit, std::string name) {
    auto s = std::make_shared<Sprite>();
    s->name_ = name.empty() && texture ? texture->name() : std::move(name);
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0) {
        log::warn("sprite '", s->name_, "': pixels per unit ", pixelsPerUnit, " must be above 0; using 100");
        pixelsPerUnit = 100.0f;
    }
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->pivot_ = std::isfinite(pivot.x) && std::isfinite(pivot.y) ? pivot : glm::vec2(0.5f);
    if (!texture) {
        log::warn("sprite '", s->name_, "': no texture; the sprite is empty");
        return s;
    }
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float tw = float(texture->width()), th = float(texture->height());
    FloatRect r;
    r.x = std::clamp(finite(rect.x), 0.0f, tw);
    r.y = std::clamp(finite(rect.y), 0.0f, th);
    r.width = std::clamp(finite(rect.width), 0.0f, tw - r.x);
    r.height = std::clamp(finite(rect.height), 0.0f, th - r.y);
    if (!(r == rect))
        log::warn("sprite '", s->name_, "': rectangle [", rect.x, ", ", rect.y, ", ", rect.width, ", ", rect.height,
                  "] reaches outside texture '", texture->name(), "' (", texture->width(), "x", texture->height(),
                  "); clipped");
    s->rect_ = r;
    s->texture_ = std::move(texture);
    return s;
}

std::shared_ptr<Sprite> Sprite::whole(std::shared_ptr<Texture> texture, std::string name) {
    FloatRect whole;
    if (texture) whole = {0, 0, float(texture->width()), float(texture->height())};
    return create(std::move(texture), whole, {0.5f, 0.5f}, 100.0f, std::move(name));
}

}  // namespace furrow
