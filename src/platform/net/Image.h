#pragma once
// Pictures downloaded from the web, decoded by the shared picture decoder.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/picture/PictureDecoder.h"

namespace furrow {

struct DecodedImage {
    std::optional<Image> image;
    std::string error;  // empty on success
    explicit operator bool() const { return image.has_value(); }
};

// As decodePicture; a refusal logs one warning line naming `name`.
DecodedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace furrow
