/*
 * Turns the bytes of a sound into a shared clip, either floats decoded in full or whatever a JSON
 * recipe yields. Loading from disk checks the size, reads the whole file and passes it to the same
 * decoder that serves bytes already in memory, which picks a format by the leading bytes. Failures
 * go through fail(), which returns null and sends the reason to the log or to the caller's string.
 * That choice hangs on a per-thread pointer, which the overloads taking an error string set before
 * decoding and clear afterwards.
 */
#include "platform/audio/AudioClip.h"

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/audio/SoundRecipe.h"
#include "platform/log/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace furrow {
namespace {

// Longer files are refused rather than decoded into gigabytes of floats.
constexpr std::size_t kMaxFileBytes = 256u << 20;

// The length is checked before comparing, so short input is not read past its end: WAVE at offset
// 8 needs at least 12 bytes, and a 10-byte file simply does not match.
bool startsWith(std::span<const std::uint8_t> bytes, const char* magic, std::size_t offset = 0) {
    std::size_t n = std::strlen(magic);
    return bytes.size() >= offset + n && std::memcmp(bytes.data() + offset, magic, n) == 0;
}

// The reason of the decoding in progress on this thread; the public calls either log
// it or hand it back.
thread_local std::string* failReason = nullptr;

ClipPtr fail(const std::string& name, const std::string& why) {
    if (failReason) *failReason = why;
    else log::error("audio: cannot load clip '", name, "': ", why);
    return nullptr;
}

ClipPtr decodeWav(std::span<const std::uint8_t> bytes, const std::string& name) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) return fail(name, SDL_GetError());
    SDL_AudioSpec wav{};
    Uint8* raw = nullptr;
    Uint32 rawLen = 0;
    // The 1 makes SDL close rw itself, also when loading fails. On success raw is SDL's allocation
    // and has to go back through SDL_FreeWAV on each way out.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &raw, &rawLen)) return fail(name, SDL_GetError());

    // Converted to float at the file's own rate and channel count; the mixer resamples.
    int channels = wav.channels >= 2 ? 2 : 1;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, Uint8(channels), wav.freq) < 0) {
        SDL_FreeWAV(raw);
        return fail(name, SDL_GetError());
    }
    // SDL converts in place, so the buffer needs room for len_mult times the input. For example,
    // 1000 bytes of 16-bit stereo are 250 frames, which become 500 floats or 2000 bytes.
    std::vector<Uint8> buf(std::size_t(rawLen) * std::max(1, cvt.len_mult));
    std::memcpy(buf.data(), raw, rawLen);
    SDL_FreeWAV(raw);
    cvt.buf = buf.data();
    cvt.len = int(rawLen);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) return fail(name, SDL_GetError());
    // Without a conversion buf still holds the raw bytes, so their count is the length.
    std::size_t outBytes = cvt.needed ? std::size_t(cvt.len_cvt) : rawLen;

    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = wav.freq;
    clip->channels = channels;
    clip->samples.resize(outBytes / sizeof(float));
    std::memcpy(clip->samples.data(), buf.data(), clip->samples.size() * sizeof(float));
    if (clip->frames() == 0) return fail(name, "no audio frames");
    return clip;
}

ClipPtr decodeOgg(std::span<const std::uint8_t> bytes, const std::string& name) {
    int err = 0;
    stb_vorbis* v = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &err, nullptr);
    if (!v) return fail(name, "corrupt Ogg Vorbis stream (decoder error " + std::to_string(err) + ")");
    stb_vorbis_info info = stb_vorbis_get_info(v);
    int channels = info.channels >= 2 ? 2 : 1;
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = int(info.sample_rate);
    clip->channels = channels;
    std::vector<float> block(4096 * std::size_t(channels));
    for (;;) {
        // The buffer size is passed in floats but the result counts frames: 1000 stereo frames add
        // 2000 floats. A return of 0 ends the loop, and what was gathered by then is kept.
        int got = stb_vorbis_get_samples_float_interleaved(v, channels, block.data(), int(block.size()));
        if (got <= 0) break;
        clip->samples.insert(clip->samples.end(), block.begin(), block.begin() + std::ptrdiff_t(got) * channels);
    }
    // Has to be read before closing, which frees the decoder.
    err = stb_vorbis_get_error(v);
    stb_vorbis_close(v);
    if (clip->frames() == 0) return fail(name, "Ogg Vorbis stream holds no audio (decoder error " + std::to_string(err) + ")");
    return clip;
}

bool looksLikeJson(std::span<const std::uint8_t> bytes) {
    for (std::uint8_t b : bytes) {
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
        return b == '{';
    }
    return false;
}

ClipPtr decodeAny(std::span<const std::uint8_t> bytes, const std::string& name) {
    if (startsWith(bytes, "RIFF") && startsWith(bytes, "WAVE", 8)) return decodeWav(bytes, name);
    if (startsWith(bytes, "OggS")) return decodeOgg(bytes, name);
    if (looksLikeJson(bytes)) {
        std::string why;
        ClipPtr clip = synth::clipFromRecipe(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name, why);
        return clip ? clip : fail(name, why);
    }
    return fail(name, bytes.empty() ? "empty file" : "neither WAV, Ogg Vorbis nor a sound recipe");
}

ClipPtr loadAny(const std::filesystem::path& file) {
    std::error_code ec;
    auto size = std::filesystem::file_size(file, ec);
    if (ec) return fail(file.string(), ec.message());
    if (size > kMaxFileBytes) return fail(file.string(), "file larger than 256 MiB");
    std::ifstream in(file, std::ios::binary);
    if (!in) return fail(file.string(), "cannot open for reading");
    std::vector<std::uint8_t> bytes(size);
    in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size));
    // Catches a file that shrank or failed midway. An empty file passes here, 0 bytes of 0, and
    // decodeAny gives it its own message.
    if (std::size_t(in.gcount()) != size) return fail(file.string(), "read error");
    return decodeAny(bytes, file.string());
}

}  // namespace

ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name) { return decodeAny(bytes, name); }

ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error) {
    // Holds for this call alone: left set, it would make later loads on this thread write to a
    // string that may be gone instead of logging. On success error is left untouched.
    failReason = &error;
    ClipPtr clip = decodeAny(bytes, name);
    failReason = nullptr;
    return clip;
}

ClipPtr loadClip(const std::filesystem::path& file) { return loadAny(file); }

ClipPtr loadClip(const std::filesystem::path& file, std::string& error) {
    failReason = &error;
    ClipPtr clip = loadAny(file);
    failReason = nullptr;
    return clip;
}

}  // namespace furrow
