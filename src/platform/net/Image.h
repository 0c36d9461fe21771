#pragma once
// PNG and JPEG pictures decoded into 8-bit RGBA, rows top to bottom.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace furrow {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4 bytes
};

struct DecodedImage {
    std::optional<Image> image;
    std::string error;  // empty on success
    explicit operator bool() const { return image.has_value(); }
};

// Refuses anything but PNG or JPEG, pictures larger than 4096 pixels on a side, and
// corrupt data; a refusal logs one warning line naming `name`.
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace furrow
