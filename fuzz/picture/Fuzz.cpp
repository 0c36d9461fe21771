// Pictures as a web server could send them to the startup screen: decoded for the
// network layer and loaded into a texture as the consent screen does.
#include <cstdint>
#include <span>

#include "platform/log/Log.h"
#include "platform/net/Image.h"
#include "platform/render/Texture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (furrow::log::setEchoToStderr(false), true);
    (void)quiet;
    furrow::log::clearCapture();
    const std::span<const std::uint8_t> bytes(data, size);
    auto decoded = furrow::decodeImage(bytes, "fuzz");
    if (decoded && decoded.image->rgba.size() != std::size_t(decoded.image->width) * decoded.image->height * 4)
        __builtin_trap();
    auto texture = furrow::Texture::create(4, 4);
    texture->loadImage(bytes);
    return 0;
}
