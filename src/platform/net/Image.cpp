#include "platform/net/Image.h"

#include <climits>
#include <cstring>

#include <stb_image.h>

#include "platform/log/Log.h"

namespace furrow {
namespace {

// The largest picture the game can use; a bigger one would cost its width x height x 4
// bytes (1 GiB at 16384 x 16384) before it could be refused by anything downstream.
constexpr int kMaxSide = 4096;

DecodedImage refuse(std::string_view name, std::string why) {
    log::warn("net: cannot decode picture '", name, "': ", why);
    return {std::nullopt, std::move(why)};
}

bool isPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

}  // namespace

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name) {
    if (bytes.empty()) return refuse(name, "no data");
    if (!isPng(bytes) && !isJpeg(bytes)) return refuse(name, "not a PNG or JPEG picture");
    if (bytes.size() > std::size_t(INT_MAX)) return refuse(name, "file too large");
    int w = 0, h = 0, comp = 0;
    // Checked before decoding so a forged header cannot ask for gigabytes.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp)) {
        return refuse(name, std::string("corrupt picture header (") + stbi_failure_reason() + ")");
    }
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) {
        return refuse(name, "picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range");
    }
    stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
    if (!px) return refuse(name, std::string("corrupt picture data (") + stbi_failure_reason() + ")");
    Image img;
    img.width = w;
    img.height = h;
    img.rgba.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    return {std::move(img), {}};
}

}  // namespace furrow
