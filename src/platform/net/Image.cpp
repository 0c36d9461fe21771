/*
 * Wraps the shared decoder's answer: an empty reason becomes a result holding the picture, any
 * other reason is logged and returned with no picture.
 */
#include "platform/net/Image.h"

#include "platform/log/Log.h"

namespace furrow {

DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name) {
    Image img;
    if (std::string why = decodePicture(bytes, img); !why.empty()) {
        log::warn("net: cannot decode picture '", name, "': ", why);
        return {std::nullopt, std::move(why)};
    }
    return {std::move(img), {}};
}

}  // namespace furrow
