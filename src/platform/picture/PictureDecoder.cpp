#include "platform/picture/PictureDecoder.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <zlib.h>

// PNG through stb, compiled here and private to this file, after zlib has proved the image
// data (pngDataProblem). JPEG through libjpeg-turbo: stb's JPEG decoder in Debian reads and
// writes outside its tables on damaged files (found by fuzzing) and aborts on others. The
// browser build has no libjpeg-turbo and keeps stb's, behind the table checks below.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#ifdef __EMSCRIPTEN__
#define STBI_ONLY_JPEG
#else
#define STBI_NO_JPEG
#include <turbojpeg.h>
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include <stb_image.h>
#pragma GCC diagnostic pop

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

    // Every chunk inside the file: the decoder sizes its buffer from a chunk's length
    // before it reads it, also for chunks after the image data.
    bool seenData = false;
    for (std::size_t pos = 8; pos < b.size();) {
        if (pos + 12 > b.size()) return "a chunk runs past the end of the file";
        const std::uint32_t length = bigEndian32(b.data() + pos);
        if (length > b.size() - pos - 12) return "a chunk runs past the end of the file";
        if (std::memcmp(b.data() + pos + 4, "IEND", 4) == 0) break;
        // The decoder copies into a buffer it makes at the first image data: none for an
        // empty one.
        if (std::memcmp(b.data() + pos + 4, "IDAT", 4) == 0 && !seenData && length == 0)
            return "an empty first image data chunk";
        if (std::memcmp(b.data() + pos + 4, "IDAT", 4) == 0) seenData = true;
        pos += std::size_t(length) + 12;
    }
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

// The Huffman tables of a JPEG, checked before the decoder builds them: this one writes a
// table's code lengths and symbols into arrays of 257 and 256 without checking the count
// the file gives, up to 16 x 255. Tables may come between scans too, so every segment is
// walked, skipping the entropy-coded data after each scan header.
std::string jpegTableProblem(std::span<const std::uint8_t> b) {
    // A scan must name tables defined before it: the decoder's are not cleared, so an
    // undefined one is whatever memory held.
    bool defined[2][4] = {};
    std::size_t pos = 2;
    while (pos + 1 < b.size()) {
        if (b[pos] != 0xff) {   // inside a scan's coded data
            ++pos;
            continue;
        }
        const std::uint8_t marker = b[pos + 1];
        if (marker == 0xd9) break;   // end of image
        // Fill bytes, stuffed zeros, restarts and the start marker carry no length.
        if (marker == 0xff) {
            ++pos;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || marker == 0xd8 || (marker >= 0xd0 && marker <= 0xd7)) {
            pos += 2;
            continue;
        }
        if (pos + 4 > b.size()) break;
        const std::size_t length = std::size_t(b[pos + 2]) << 8 | b[pos + 3];
        if (length < 2 || pos + 2 + length > b.size()) return "a segment runs past the end of the file";
        if (marker == 0xc4) {
            std::size_t at = pos + 4;
            const std::size_t end = pos + 2 + length;
            while (at < end) {
                if (at + 17 > end) return "a Huffman table runs past its segment";
                if ((b[at] >> 4) > 1 || (b[at] & 15) > 3) return "a Huffman table of an unknown kind";
                std::size_t codes = 0;
                for (int i = 1; i <= 16; ++i) codes += b[at + i];
                if (codes > 256) return "a Huffman table with " + std::to_string(codes) + " codes, more than 256";
                defined[b[at] >> 4][b[at] & 15] = true;
                at += 17 + codes;
                if (at > end) return "a Huffman table runs past its segment";
            }
        }
        if (marker == 0xda) {
            const std::size_t components = length >= 3 ? b[pos + 4] : 0;
            if (length < 6 + 2 * components) return "a scan header shorter than its components";
            const std::uint8_t* c = b.data() + pos + 5;
            // Spectral selection: a scan with the DC coefficient uses DC tables, one
            // reaching past it AC tables (progressive scans take one kind).
            const bool dc = c[2 * components] == 0, ac = c[2 * components + 1] != 0;
            for (std::size_t i = 0; i < components; ++i) {
                const int dcTable = c[2 * i + 1] >> 4, acTable = c[2 * i + 1] & 15;
                if (dcTable > 3 || acTable > 3) return "a scan names a Huffman table of an unknown kind";
                if ((dc && !defined[0][dcTable]) || (ac && !defined[1][acTable]))
                    return "a scan uses a Huffman table the file does not define";
            }
        }
        pos += 2 + length;
    }
    return {};
}

#ifndef __EMSCRIPTEN__
std::string decodeJpeg(std::span<const std::uint8_t> bytes, Image& out) {
    struct Handle {
        tjhandle h = tjInitDecompress();
        ~Handle() {
            if (h) tjDestroy(h);
        }
    } d;
    if (!d.h) return "cannot start the JPEG decoder";
    auto* data = const_cast<unsigned char*>(bytes.data());
    const unsigned long size = static_cast<unsigned long>(bytes.size());
    int w = 0, h = 0, subsampling = 0, colours = 0;
    if (tjDecompressHeader3(d.h, data, size, &w, &h, &subsampling, &colours) != 0)
        return std::string("corrupt picture header (") + tjGetErrorStr2(d.h) + ")";
    if (w <= 0 || h <= 0 || w > kMaxPictureSide || h > kMaxPictureSide)
        return "picture size " + std::to_string(w) + "x" + std::to_string(h) + " out of range: beyond " +
               std::to_string(kMaxPictureSide) + " pixels on a side";
    std::vector<std::uint8_t> rgba(std::size_t(w) * std::size_t(h) * 4);
    // A warning (damaged data the decoder got past) still gives a whole picture.
    if (tjDecompress2(d.h, data, size, rgba.data(), w, 0, h, TJPF_RGBA, 0) != 0 && tjGetErrorCode(d.h) == TJERR_FATAL)
        return std::string("corrupt picture data (") + tjGetErrorStr2(d.h) + ")";
    out.width = w;
    out.height = h;
    out.rgba = std::move(rgba);
    return {};
}
#endif

}  // namespace

std::string decodePicture(std::span<const std::uint8_t> bytes, Image& out) {
    if (bytes.empty()) return "no data";
    if (!isPng(bytes) && !isJpeg(bytes)) return "not a PNG or JPEG picture";
    if (bytes.size() > std::size_t(INT_MAX)) return "file too large";
#ifndef __EMSCRIPTEN__
    if (isJpeg(bytes)) return decodeJpeg(bytes, out);
#endif
    // JPEG tables before the decoder reads any (reading the header builds them).
    if (isJpeg(bytes))
        if (auto problem = jpegTableProblem(bytes); !problem.empty()) return "corrupt picture data (" + problem + ")";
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
