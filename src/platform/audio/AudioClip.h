#pragma once
// Decoded sound data. Clips are immutable once built and shared between voices, so a
// clip may be dropped by its owner while a voice still plays it.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/scene/TypeRegistry.h"

namespace furrow {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved, -1..1

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    // Seconds at pitch 1.
    double length() const { return sampleRate > 0 ? double(frames()) / sampleRate : 0.0; }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Reads a WAV or Ogg Vorbis file, told apart by its leading bytes, not its extension.
// A missing, corrupt or unsupported file logs one error line naming the file and
// returns null.
ClipPtr loadClip(const std::filesystem::path& file);
// The same for bytes already in memory; `name` is what the error line and the clip call it.
ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name);

// Clip fields bind from a sound file's path below assets/; reading one makes sure the
// engine's audio (and with it the clip loader) exists.
void ensureClipLoader();
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> : AssetFieldCodec<AudioClip> {
    static void read(const Json& j, std::shared_ptr<AudioClip>& out, LoadContext& ctx) {
        ensureClipLoader();
        AssetFieldCodec<AudioClip>::read(j, out, ctx);
    }
};

}  // namespace furrow
