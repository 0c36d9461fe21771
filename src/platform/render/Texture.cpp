/*
 * Holds pictures as 8-bit RGBA bytes and cuts sprites out of them. Encoded pictures go through
 * decode() into local buffers first, and a texture takes over the size and pixels only once that
 * has succeeded. Changes made through loadImage, setPixel and fill raise version_, which tells a
 * reader of the pixels that they are out of date. Sprite::create repairs bad numbers with a
 * warning or a default instead of failing, so it returns a sprite even without a texture.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/log/Log.h"
#include "platform/picture/PictureDecoder.h"

namespace furrow {

void FloatRect::bind(Binder<FloatRect>& b) {
    b.field("x", &FloatRect::x).field("y", &FloatRect::y).field("width", &FloatRect::width).field("height", &FloatRect::height);
}

namespace {

std::uint8_t toByte(float v) {
    // NaN would pass through clamp unchanged and has no integer value to round to; infinities
    // become 0 here as well. A finite 0.5 gives 127.5, which rounds to 128.
    if (!std::isfinite(v)) return 0;
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

int clampSide(int v, const std::string& name, const char* what) {
    if (v >= 1 && v <= Texture::kMaxSide) return v;
    // A side of 0 becomes 1 and one of 20000 becomes 16384, so a texture built from sizes has at
    // least one pixel.
    int c = std::clamp(v, 1, Texture::kMaxSide);
    log::warn("texture '", name, "': ", what, " ", v, " out of range 1..", Texture::kMaxSide, "; using ", c);
    return c;
}

// Decodes into rgba; an error text on failure.
std::string decode(std::span<const std::uint8_t> bytes, int& w, int& h, std::vector<std::uint8_t>& rgba) {
    Image img;
    std::string why = decodePicture(bytes, img);
    if (!why.empty()) return why;
    w = img.width;
    h = img.height;
    rgba = std::move(img.rgba);
    return {};
}

}  // namespace

Texture::Texture(int width, int height, Color fillColor, std::string name) : name_(std::move(name)) {
    // The clamped sides, not the arguments, size the buffer, so width_, height_ and pixels_ agree.
    // name_ is already set and can appear in the warnings.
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
    // A 1x1 placeholder is built and its size and pixels are then replaced together. The version
    // needs no bump, as nobody else has seen this texture yet.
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
    // Size and pixels must change together, because pixel() and setPixel() compute offsets into
    // pixels_ from width_.
    width_ = w;
    height_ = h;
    pixels_ = std::move(rgba);
    ++version_;
    return true;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    // Four bytes per pixel, row after row: in a texture 10 wide, pixel (3, 2) starts at byte (2 *
    // 10 + 3) * 4 = 92.
    const std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::setPixel(int x, int y, const Color& c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    std::uint8_t* p = &pixels_[(std::size_t(y) * width_ + x) * 4];
    p[0] = toByte(c.r), p[1] = toByte(c.g), p[2] = toByte(c.b), p[3] = toByte(c.a);
    // Each call that hits the texture counts as a change, even when the colour stays the same.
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
    // The name is settled first because the warnings below use it; an empty one falls back to the
    // texture's name.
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
    // Clamping does not remove NaN, so non-finite values become 0 first. An infinite width
    // therefore ends as 0, not as the full width.
    auto finite = [](float v) { return std::isfinite(v) ? v : 0.0f; };
    const float tw = float(texture->width()), th = float(texture->height());
    FloatRect r;
    r.x = std::clamp(finite(rect.x), 0.0f, tw);
    r.y = std::clamp(finite(rect.y), 0.0f, th);
    // The size is limited to what is left beyond the corner: in a texture 64 wide, x 48 with width
    // 32 is cut to width 16.
    r.width = std::clamp(finite(rect.width), 0.0f, tw - r.x);
    r.height = std::clamp(finite(rect.height), 0.0f, th - r.y);
    // A NaN in the input also lands here, since NaN never compares equal.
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
    // The size is read before the texture is moved into create(); a null texture leaves the
    // rectangle empty.
    if (texture) whole = {0, 0, float(texture->width()), float(texture->height())};
    return create(std::move(texture), whole, {0.5f, 0.5f}, 100.0f, std::move(name));
}

}  // namespace furrow
