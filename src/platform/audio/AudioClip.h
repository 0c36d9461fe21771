#pragma once
// Decoded sound data. Clips are immutable once built and shared between voices, so a
// clip may be dropped by its owner while a voice still plays it.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/audio/SoundStream.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

struct AudioClip {
    std::string name;
    int sampleRate = 44100;
    int channels = 1;            // 1 or 2
    std::vector<float> samples;  // interleaved, -1..1
    // When set, the clip is computed while it plays (one stream per voice) and
    // `samples` stays empty; `streamSeconds` is then its nominal length (a loop's).
    std::function<std::unique_ptr<SoundStream>()> makeStream;
    double streamSeconds = 0.0;
    // What a player who cannot hear the sound reads when it starts ("[plough working]");
    // a recipe's "caption". Empty: the sound tells nothing that is not shown.
    std::string caption;

    std::size_t frames() const { return channels > 0 ? samples.size() / channels : 0; }
    bool playable() const { return frames() > 0 || bool(makeStream); }
    // Seconds at pitch 1.
    double length() const {
        if (makeStream) return streamSeconds;
        return sampleRate > 0 ? double(frames()) / sampleRate : 0.0;
    }
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Reads a WAV or Ogg Vorbis file or a sound recipe (JSON, see SoundRecipe.h), told
// apart by its leading bytes, not its extension. A missing, corrupt or unsupported
// file logs one error line naming the file and returns null.
ClipPtr loadClip(const std::filesystem::path& file);
// The same, but the reason goes to `error` instead of the log.
ClipPtr loadClip(const std::filesystem::path& file, std::string& error);
// The same for bytes already in memory; `name` is what the error line and the clip call it.
ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name);
ClipPtr decodeClip(std::span<const std::uint8_t> bytes, const std::string& name, std::string& error);

// Clip fields bind from a sound file's path below assets/; reading one makes sure the
// engine's audio (and with it the clip loader) exists. A sound that cannot be loaded
// is not a scene error: it logs one warning per path and the field stays empty, so
// only that sound is silent. A value that is not a path is still a binding error.
void ensureClipLoader();
std::shared_ptr<AudioClip> loadClipAsset(const std::string& path);
template <>
struct FieldCodec<std::shared_ptr<AudioClip>> : AssetFieldCodec<AudioClip> {
    static void read(const Json& j, std::shared_ptr<AudioClip>& out, LoadContext&) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) detail::throwBind("expected an asset path, got " + detail::jsonKind(j));
        ensureClipLoader();
        out = loadClipAsset(j.get<std::string>());
    }
};

}  // namespace furrow
