#pragma once
// Textures (RGBA pictures) and sprites (a rectangle of a texture), as assets.
//
// Texture pixels are stored 8-bit RGBA, rows top to bottom, (0, 0) the top-left
// pixel. Sprite rectangles are in texture pixels with the origin at the texture's
// bottom-left corner, y up (the screen's convention). Loaded through AssetCache:
//   texture   a .png or .jpg below assets/
//   sprite    a .png or .jpg (the whole picture, pivot at the centre, 100 pixels per
//             unit) or a .json: { "texture": "ui/icons.png", "rect": [x, y, w, h],
//             "pivot": [0.5, 0.5], "pixelsPerUnit": 128 }
// The loaders are registered lazily (RenderAssets.h).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/picture/PictureDecoder.h"
#include "platform/render/RenderAssets.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

// An axis-aligned rectangle: position of its lower-left corner and size.
struct FloatRect {
    static constexpr const char* kTypeName = "FloatRect";
    static void bind(Binder<FloatRect>& b);

    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const FloatRect&, const FloatRect&) = default;
};

class Texture {
public:
    static constexpr int kMaxSide = 16384;
    // Pictures decoded from files and downloads: the largest the game can use.
    static constexpr int kMaxPictureSide = furrow::kMaxPictureSide;

    // Sizes are clamped to 1..kMaxSide pixels (with a warning).
    Texture(int width, int height, Color fill = {1, 1, 1, 1}, std::string name = "Texture");
    static std::shared_ptr<Texture> create(int width, int height, Color fill = {1, 1, 1, 1}, std::string name = "Texture");
    // Null with error filled for a missing, unreadable or undecodable file.
    static std::shared_ptr<Texture> loadFile(const std::filesystem::path& file, std::string& error);

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }
    // Bumped by every change, so an uploader can tell when to send the pixels again.
    std::uint32_t version() const { return version_; }

    // Takes the size and pixels of a PNG or JPEG picture. On failure: false, one
    // warning naming this texture, and the old content stays.
    bool loadImage(std::span<const std::uint8_t> bytes);
    // Outside the texture: transparent black, and setPixel does nothing.
    Color pixel(int x, int y) const;
    void setPixel(int x, int y, const Color& c);
    void fill(const Color& c);

private:
    std::string name_;
    int width_ = 1, height_ = 1;
    std::vector<std::uint8_t> pixels_;
    std::uint32_t version_ = 1;
};

class Sprite {
public:
    // The rectangle is clipped to the texture (with a warning); a null texture gives an
    // empty sprite. Non-positive pixels per unit become 100.
    static std::shared_ptr<Sprite> create(std::shared_ptr<Texture> texture, FloatRect rect,
                                          glm::vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          std::string name = {});
    // The whole texture.
    static std::shared_ptr<Sprite> whole(std::shared_ptr<Texture> texture, std::string name = {});

    const std::string& name() const { return name_; }
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    const FloatRect& rect() const { return rect_; }
    glm::vec2 pivot() const { return pivot_; }           // normalised within the rectangle
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // Size in world units (rectangle / pixels per unit).
    glm::vec2 size() const { return {rect_.width / pixelsPerUnit_, rect_.height / pixelsPerUnit_}; }

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    FloatRect rect_;
    glm::vec2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
};

template <>
struct FieldCodec<std::shared_ptr<Texture>> : LazyAssetCodec<Texture> {
    static std::string typeName() { return "asset texture"; }
};
template <>
struct FieldCodec<std::shared_ptr<Sprite>> : LazyAssetCodec<Sprite> {
    static std::string typeName() { return "asset sprite"; }
};

}  // namespace furrow
