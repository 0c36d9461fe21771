#include "platform/picture/PictureDecoder.h"

#include <climits>
#include <cstring>

#include <stb_image.h>
#include <zlib.h>

namespace furrow {
namespace {

bool isPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t sig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    return b.size() >= 8 && std::memcmp(b.data(), sig, 8) == 0;
}

bool isJpeg(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff; }

std::uint32_t bigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

// The bytes a PNG's image data inflates to: each row of each (interlace) pass is a filter
// byte and its packed pixels.
std::uint64_t pngRawSize(std::uint64_t w, std::uint64_t h, unsigned bitsPerPixel, bool interlaced) {
    auto passBytes = [&](std::uint64_t pw, std::uint64_t ph) { return ph * (1 + (pw * bitsPerPixel + 7) / 8); };
    if (!interlaced) return passBytes(w, h);
    static const int kPass[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                    {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const auto& [x0, y0, dx, dy] : kPass) {
        const std::uint64_t pw = w > std::uint64_t(x0) ? (w - x0 + dx - 1) / dx : 0;
        const std::uint64_t ph = h > std::uint64_t(y0) ? (h - y0 + dy - 1) / dy : 0;
        if (pw && ph) total += passBytes(pw, ph);
    }
    return total;
}

// stb's inflate grows its buffer by doubling, and some damaged streams make it ask for
// gigabytes for a picture of a few pixels. So the image data is inflated here first, with
// zlib, into a small scratch buffer: a stream that is damaged or holds more than the
// header's size is refused before stb sees it. Empty when the data fits.
std::string pngDataProblem(std::span<const std::uint8_t> b) {
    if (b.size() < 33 || std::memcmp(b.data() + 12, "IHDR", 4) != 0) return "no PNG header";
    const std::uint8_t depth = b[24], colour = b[25], interlace = b[28];
    static const int kChannels[7] = {1, 0, 3, 1, 2, 0, 4};
    if (colour > 6 || kChannels[colour] == 0 || (depth != 1 && depth != 2 && depth != 4 && depth != 8 && depth != 16))
        return "unsupported PNG pixel format";
    const std::uint64_t expected =
        pngRawSize(bigEndian32(b.data() + 16), bigEndian32(b.data() + 20), kChannels[colour] * depth, interlace != 0);

    z_stream z{};
    if (inflateInit(&z) != Z_OK) return "cannot start inflating";
    std::uint8_t scratch[16384];
    std::uint64_t produced = 0;
    int rc = Z_OK;
    for (std::size_t pos = 8; rc != Z_STREAM_END && pos + 12 <= b.size();) {
        const std::uint32_t length = bigEndian32(b.data() + pos);
        if (length > b.size() - pos - 12) break;
        const std::uint8_t* type = b.data() + pos + 4;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            z.next_in = const_cast<Bytef*>(type + 4);
            z.avail_in = length;
            for (;;) {
                z.next_out = scratch;
                z.avail_out = sizeof scratch;
                rc = inflate(&z, Z_NO_FLUSH);
                produced += sizeof scratch - z.avail_out;
                if (rc == Z_BUF_ERROR) rc = Z_OK;  // wants the next chunk
                if (produced > expected) rc = Z_DATA_ERROR;
                if (rc != Z_OK || (z.avail_in == 0 && z.avail_out != 0)) break;
            }
            if (rc != Z_OK && rc != Z_STREAM_END) break;
        }
        pos += std::size_t(length) + 12;
    }
    inflateEnd(&z);
    if (produced > expected) return "image data larger than its size";
    if (rc != Z_STREAM_END) return "damaged or unfinished image data";
    return {};
}

}  // namespace

std::string decodePicture(std::span<const std::uint8_t> bytes, Image& out) {
    if (bytes.empty()) return "no data";
    if (!isPng(bytes) && !isJpeg(bytes)) return "not a PNG or JPEG picture";
    if (bytes.size() > std::size_t(INT_MAX)) return "file too large";
    int w = 0, h = 0, comp = 0;
    // Checked before decoding so a forged header cannot ask for gigabytes.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp))
        return std::string("corrupt picture header (") + stbi_failure_reason() + ")";
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return "picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range: beyond " +
               std::to_string(kMaxPictureSide) + " pixels on a side";
    if (isPng(bytes))
        if (auto problem = pngDataProblem(bytes); !problem.empty()) return "corrupt picture data (" + problem + ")";
    stbi_uc* px = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &comp, 4);
    if (!px) return std::string("corrupt picture data (") + stbi_failure_reason() + ")";
    out.width = w;
    out.height = h;
    out.rgba.assign(px, px + std::size_t(w) * std::size_t(h) * 4);
    stbi_image_free(px);
    return {};
}

}  // namespace furrow
