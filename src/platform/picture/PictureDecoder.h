#pragma once
// PNG and JPEG pictures decoded into 8-bit RGBA, rows top to bottom: one decoder for
// textures read from disk and pictures downloaded from the web.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace furrow {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width x height x 4 bytes
};

// The largest picture the game can use; a bigger one would cost its width x height x 4
// bytes (1 GiB at 16384 x 16384) before anything downstream could refuse it.
inline constexpr int kMaxPictureSide = 4096;

// Decodes into `out`. Refuses anything but PNG or JPEG, pictures larger than
// kMaxPictureSide on a side and corrupt data, returning what is wrong (empty on success).
std::string decodePicture(std::span<const std::uint8_t> bytes, Image& out);

}  // namespace furrow
