/*
 * Turns a JSON sound recipe into a clip. clipFromRecipe() parses the text and picks a builder by
 * its "synth" member: tones() and engine() render their sound at once, while musicFrom() fills a
 * plan from which music() composes a Song that is played as a stream. Bad members throw
 * RecipeError, which clipFromRecipe() turns into an error text and a null clip. In music(),
 * buildTables() must run before compose(), because note ratios are taken against each table's base
 * pitch. The finished Song is then shared, unchanged, by the streams made from the clip.
 */
#include "platform/audio/SoundRecipe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/audio/Synth.h"

namespace furrow::synth {

namespace {

using Json = nlohmann::json;

// A type of its own lets clipFromRecipe() catch recipe errors without also catching other runtime
// errors.
struct RecipeError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absent member gives the fallback, which is not range-checked. A present one must be a finite
// number within lo and hi, both ends allowed, or the recipe fails; nothing is clamped here. The
// where prefix tells which list entry is at fault.
float number(const Json& j, const char* member, float fallback, float lo, float hi, const std::string& where = {}) {
    auto it = j.find(member);
    if (it == j.end()) return fallback;
    if (!it->is_number()) throw RecipeError(where + "\"" + member + "\" must be a number");
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < lo || v > hi)
        throw RecipeError(where + "\"" + member + "\" must lie between " + std::to_string(lo) + " and " + std::to_string(hi));
    return float(v);
}

Wave waveOf(const Json& j, const std::string& where) {
    auto it = j.find("wave");
    if (it == j.end()) return Wave::Sine;
    // A value that is not text matches none of the names and so ends in the same error as an
    // unknown wave.
    const std::string w = it->is_string() ? it->get<std::string>() : std::string();
    if (w == "sine") return Wave::Sine;
    if (w == "square") return Wave::Square;
    if (w == "saw") return Wave::Saw;
    if (w == "triangle") return Wave::Triangle;
    if (w == "noise") return Wave::Noise;
    throw RecipeError(where + "\"wave\" must be sine, square, saw, triangle or noise");
}

constexpr float kMaxSeconds = 30.0f;  // a rendered clip; music streams instead

ClipPtr tones(const Json& j, const std::string& name) {
    const int rate = int(number(j, "rate", 22050, 8000, 96000));
    auto list = j.find("tones");
    if (list == j.end() || !list->is_array() || list->empty()) throw RecipeError("\"tones\" must be a non-empty array");
    const float volume = number(j, "volume", 1.0f, 0.0f, 1.0f);
    std::vector<Tone> out;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const Json& t = (*list)[i];
        const std::string where = "tones[" + std::to_string(i) + "]: ";
        if (!t.is_object()) throw RecipeError(where + "must be an object");
        Tone tone;
        tone.wave = waveOf(t, where);
        tone.frequency = number(t, "frequency", 440, 0, 20000, where);
        tone.endFrequency = number(t, "endFrequency", 0, 0, 20000, where);
        tone.seconds = number(t, "seconds", 0.2f, 0, kMaxSeconds, where);
        // The recipe's volume is folded into each tone: amplitude 0.5 at volume 0.5 is rendered at
        // 0.25.
        tone.amplitude = number(t, "amplitude", 0.5f, 0, 1, where) * volume;
        tone.envelope.attack = number(t, "attack", 0.005f, 0, kMaxSeconds, where);
        tone.envelope.decay = number(t, "decay", 0, 0, kMaxSeconds, where);
        tone.envelope.sustain = number(t, "sustain", 1, 0, 1, where);
        tone.envelope.release = number(t, "release", 0.02f, 0, kMaxSeconds, where);
        tone.lowpass = number(t, "lowpass", 0, 0, 20000, where);
        tone.highpass = number(t, "highpass", 0, 0, 20000, where);
        tone.tremoloRate = number(t, "tremolo", 0, 0, 200, where);
        tone.tremoloDepth = number(t, "tremoloDepth", 0.5f, 0, 1, where);
        // The fallback seed follows the list index, so tones without a seed get 1, 2, 3 and so on
        // instead of sharing one.
        tone.seed = std::uint32_t(number(t, "seed", float(i + 1), 0, 1e9f, where));
        tone.at = number(t, "at", -1, -1, kMaxSeconds, where);
        out.push_back(tone);
    }
    // The cast allows makeSeamless() to change the samples in place before the clip is handed out.
    auto clip = std::const_pointer_cast<AudioClip>(renderLayers(out, name, rate));
    auto loop = j.find("loop");
    if (loop != j.end() && !loop->is_boolean()) throw RecipeError("\"loop\" must be true or false");
    // "seam" is read and checked only when the clip loops.
    if (loop != j.end() && loop->get<bool>()) makeSeamless(*clip, number(j, "seam", 0.05f, 0, kMaxSeconds));
    // A single tone may have zero length, so an empty result can only be told after all of them
    // are rendered.
    if (clip->frames() == 0) throw RecipeError("the tones hold no sound (every \"seconds\" is 0)");
    return clip;
}

ClipPtr engine(const Json& j, const std::string& name) {
    // The struct's own defaults serve as fallbacks below, so a recipe needs to name only what it
    // changes.
    EngineVoice e;
    e.frequency = number(j, "frequency", e.frequency, 1, 2000);
    if (auto h = j.find("harmonics"); h != j.end()) {
        if (!h->is_array() || h->empty() || h->size() > 32) throw RecipeError("\"harmonics\" must be an array of 1 to 32 numbers");
        // A given list replaces the default harmonics as a whole; the two are not merged.
        e.harmonics.clear();
        for (const Json& w : *h) {
            if (!w.is_number()) throw RecipeError("\"harmonics\" must hold numbers only");
            // Unlike the members read through number(), a weight out of range is pulled in instead
            // of refused: 1.5 becomes 1.
            e.harmonics.push_back(std::clamp(w.get<float>(), -1.0f, 1.0f));
        }
    }
    e.roughness = number(j, "roughness", e.roughness, 0, 1);
    e.noise = number(j, "noise", e.noise, 0, 1);
    e.seconds = number(j, "seconds", e.seconds, 0.05f, kMaxSeconds);
    e.amplitude = number(j, "amplitude", e.amplitude, 0, 1);
    e.seed = std::uint32_t(number(j, "seed", 7, 0, 1e9f));
    return renderEngine(e, name, int(number(j, "rate", 22050, 8000, 96000)));
}

// ---- music ----

constexpr int kTableRate = 22050;

// One rendered sound per instrument. baseHz is the pitch heard at playback ratio 1; other pitches
// come from reading the samples faster or slower.
struct Table {
    std::vector<float> samples;
    float baseHz = 261.63f;
};

// The values index Song::tables and kInstruments is their count, so a new instrument goes before
// it and needs a table in buildTables().
enum Instrument : std::uint8_t { Lead, Bass, Pad, Hat, Kick, kInstruments };

struct Note {
    double beat;
    float ratio;       // playback rate against the instrument's table
    float gain;
    float beats;       // held this long, then released
    Instrument instrument;
};

struct Song {
    std::array<Table, kInstruments> tables;
    std::vector<Note> notes;  // sorted by beat
    double beats = 0.0;       // the loop's length
    float tempo = 96.0f;
    float volume = 0.5f;
};

Table table(const std::vector<Tone>& tones, float baseHz) {
    Table t;
    t.baseHz = baseHz;
    t.samples = renderLayers(tones, "instrument", kTableRate)->samples;
    return t;
}

Tone tone(Wave w, float hz, float seconds, float amp, float attack, float decay, float sustain, float release) {
    Tone t;
    t.wave = w;
    t.frequency = hz;
    t.seconds = seconds;
    t.amplitude = amp;
    t.envelope = {attack, decay, sustain, release};
    t.at = 0.0f;
    return t;
}

void buildTables(Song& s) {
    const float c4 = 261.63f, c2 = 65.41f;
    Tone pluck = tone(Wave::Triangle, c4, 1.2f, 0.6f, 0.004f, 0.5f, 0.15f, 0.5f);
    Tone pluckBody = tone(Wave::Sine, c4 * 2, 0.5f, 0.2f, 0.002f, 0.3f, 0.0f, 0.2f);
    s.tables[Lead] = table({pluck, pluckBody}, c4);
    // The bass is rendered two octaves below the lead, near the notes it plays, which keeps its
    // ratio close to 1: MIDI note 36 is about 65.41 Hz.
    Tone bass = tone(Wave::Sine, c2, 1.4f, 0.8f, 0.006f, 0.9f, 0.35f, 0.4f);
    Tone bassEdge = tone(Wave::Triangle, c2, 1.0f, 0.25f, 0.006f, 0.4f, 0.1f, 0.3f);
    s.tables[Bass] = table({bass, bassEdge}, c2);
    Tone pad = tone(Wave::Saw, c4, 3.0f, 0.3f, 0.35f, 0.0f, 1.0f, 0.8f);
    pad.lowpass = 900.0f;
    Tone padSine = tone(Wave::Sine, c4, 3.0f, 0.3f, 0.4f, 0.0f, 1.0f, 0.8f);
    s.tables[Pad] = table({pad, padSine}, c4);
    Tone hat = tone(Wave::Noise, 1, 0.05f, 0.5f, 0.001f, 0.03f, 0.0f, 0.02f);
    hat.highpass = 5000.0f;
    // Hat and kick notes are written with ratio 1 and never pass through ratioOf(), so their base
    // pitch has no effect.
    s.tables[Hat] = table({hat}, 1.0f);
    Tone kick = tone(Wave::Sine, 120, 0.22f, 0.9f, 0.002f, 0.15f, 0.0f, 0.07f);
    kick.endFrequency = 45.0f;
    s.tables[Kick] = table({kick}, 1.0f);
}

// A small generator with its own state, so that a seed gives the same draws on each platform. The
// state must not be zero, since shifts and xors would keep it there. Each call uses up a draw:
// adding or removing one changes the later choices for the same seed.
struct Rng {
    std::uint32_t state;
    std::uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    int below(int n) { return int(next() % std::uint32_t(std::max(1, n))); }
    // A chance of 0.35 is met by remainders 0 to 3499 of the 10000 possible.
    bool chance(float p) { return float(next() % 10000) < p * 10000.0f; }
};

// MIDI note 69 is 440 Hz and twelve notes make an octave. Note 72 is about 523.25 Hz, so against a
// base of 261.63 the ratio is 2.
float ratioOf(int midi, float baseHz) { return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f) / baseHz; }

// Works in two passes: first it writes an eight-bar melody for each section kind, then it lays the
// sections out with chords, bass, drums and the melody of their kind. The notes are sorted at the
// end.
void compose(Song& s, const MusicPlan& plan) {
    static constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
    static constexpr int kMinor[7] = {0, 2, 3, 5, 7, 8, 10};
    static constexpr int kProgressions[][4] = {{0, 4, 5, 3}, {0, 3, 4, 0}, {5, 3, 0, 4}, {0, 5, 3, 4}, {3, 4, 2, 5}, {0, 2, 3, 4}};
    const int* scale = plan.minor ? kMinor : kMajor;
    // Maps a scale degree, counted from 0, to a MIDI note, and folds degrees outside 0 to 6 into
    // other octaves. In major, degree 9 is root + 12 + 4; degree -1 is root - 12 + 11, one
    // semitone under the root.
    auto pitch = [&](int degree, int octave) {
        const int d = ((degree % 7) + 7) % 7;
        const int o = (degree - d) / 7;
        return plan.root + 12 * (octave + o) + scale[d];
    };
    // Seed 0 is replaced by 1. Other seeds can't become 0, because multiplying by an odd number is
    // reversible in 32 bits.
    Rng rng{plan.seed ? plan.seed * 2654435761u : 1u};
    // Rounds down to whole phrases of four bars, with at least one: 10 bars become 8, and 3 become
    // 4.
    const int bars = std::max(4, plan.bars / 4 * 4);
    s.beats = bars * 4.0;
    // Sections of eight bars; the first kind comes back so the track has a tune to
    // recognise, and the last phrase ends on the tonic to lead into the loop.
    const int kinds = 3;
    int progression[kinds][2];
    std::vector<std::vector<Note>> melodies(kinds);
    for (int k = 0; k < kinds; ++k)
        for (int p = 0; p < 2; ++p) progression[k][p] = rng.below(int(std::size(kProgressions)));
    static constexpr int kForm[] = {0, 0, 1, 0, 2, 1, 0, 2};
    const float step = plan.drive ? 0.5f : 1.0f;  // melody grid in beats
    for (int k = 0; k < kinds; ++k) {
        int degree = 7 + rng.below(5);
        for (int bar = 0; bar < 8; ++bar) {
            const int chord = kProgressions[progression[k][bar / 4]][bar % 4];
            for (float b = 0; b < 4.0f; b += step) {
                // Beats 0 and 2 of a bar always get a note from the chord; the steps between may
                // rest or move one degree up or down.
                const bool strong = std::fmod(b, 2.0f) == 0.0f;
                if (!strong && rng.chance(plan.drive ? 0.35f : 0.45f)) continue;
                // Picks the chord's root, third or fifth an octave up: for chord 3 that is degree
                // 10, 12 or 14.
                if (strong) degree = chord + 7 + 2 * rng.below(3);
                else degree += rng.chance(0.5f) ? 1 : -1;
                degree = std::clamp(degree, 4, 14);
                const float len = step * float(1 + rng.below(2));
                // Here the ratio field holds a MIDI note number and the gain is a placeholder; the
                // second pass turns them into real values when it copies the note.
                melodies[k].push_back({bar * 4.0 + b, float(pitch(degree, 0)), 0.0f, len, Lead});
            }
        }
    }
    // Twelve bars make two sections, the second of which is cut off after four bars by the loop
    // below.
    const int sections = bars / 8 + (bars % 8 ? 1 : 0);
    for (int sec = 0; sec < sections; ++sec) {
        const int kind = kForm[sec % std::size(kForm)];
        const double base = sec * 32.0;
        for (int bar = 0; bar < 8 && sec * 8 + bar < bars; ++bar) {
            const bool last = sec * 8 + bar == bars - 1;
            int chord = kProgressions[progression[kind][bar / 4]][bar % 4];
            if (last) chord = 0;
            const double b0 = base + bar * 4.0;
            const float padGain = 0.18f;
            // Every second scale degree from the chord's root gives a triad, held for almost the
            // whole bar.
            for (int t = 0; t < 3; ++t)
                s.notes.push_back({b0, ratioOf(pitch(chord + 2 * t, -1), s.tables[Pad].baseHz), padGain, 3.8f, Pad});
            s.notes.push_back({b0, ratioOf(pitch(chord, -2), s.tables[Bass].baseHz), 0.55f, 1.8f, Bass});
            // The second bass note, on the third beat, is either the chord's root again or its
            // fifth.
            s.notes.push_back({b0 + 2.0, ratioOf(pitch(chord + (rng.chance(0.5f) ? 4 : 0), -2), s.tables[Bass].baseHz), 0.45f, 1.8f, Bass});
            for (int e = 0; e < 8; ++e) {
                const bool onBeat = e % 2 == 0;
                // The driving style has a hat on each half beat, louder on the beat, and kicks on
                // beats one and three. The calm style has two soft hats, half a beat after beats
                // two and four.
                if (plan.drive) {
                    s.notes.push_back({b0 + e * 0.5, 1.0f, onBeat ? 0.22f : 0.14f, 0.1f, Hat});
                    if (e == 0 || e == 4) s.notes.push_back({b0 + e * 0.5, 1.0f, 0.5f, 0.25f, Kick});
                } else if (e == 3 || e == 7) {
                    s.notes.push_back({b0 + e * 0.5, 1.0f, 0.08f, 0.1f, Hat});
                }
            }
        }
        for (const Note& m : melodies[kind]) {
            const double at = base + m.beat;
            // Melodies are written for eight bars, so notes of a shortened last section that would
            // fall past the loop's end are dropped.
            if (at >= s.beats) continue;
            // A repeat is varied a little: a note dropped here and there.
            if (sec > 0 && rng.chance(0.12f)) continue;
            const bool lastBar = at >= s.beats - 4.0;
            const int midi = lastBar ? pitch(7, 0) : int(m.ratio);
            s.notes.push_back({at, ratioOf(midi, s.tables[Lead].baseHz), 0.34f, m.beats, Lead});
            // The last bar holds one long-range target, the tonic, so the melody stops after its
            // first note there. This relies on melody notes being stored in beat order.
            if (lastBar) break;
        }
    }
    // MusicStream walks the list forwards only and needs it ordered by beat. The stable sort keeps
    // notes on the same beat in the order they were added, so voices are assigned the same way
    // each time.
    std::stable_sort(s.notes.begin(), s.notes.end(), [](const Note& a, const Note& b) { return a.beat < b.beat; });
}

// Each stream has its own play position and voices and only reads the Song, so several can play
// one piece at once. render() ignores pitch and drive and always returns true: the music loops
// until its mixer voice is stopped, faded out or replaced.
class MusicStream final : public SoundStream {
public:
    explicit MusicStream(std::shared_ptr<const Song> song) : song_(std::move(song)) {}

    bool render(float* out, std::size_t frames, int sampleRate, float, float) override {
        const Song& s = *song_;
        // At tempo 96 and 48000 Hz a beat lasts 30000 frames.
        const double framesPerBeat = double(sampleRate) * 60.0 / s.tempo;
        const double beatStep = 1.0 / framesPerBeat;
        // The release takes 0.08 seconds whatever the output rate, which is 3840 frames at 48000
        // Hz.
        const float releaseStep = 1.0f / (0.08f * float(sampleRate));
        const double rateRatio = double(kTableRate) / sampleRate;
        for (std::size_t i = 0; i < frames; ++i) {
            while (next_ < s.notes.size() && s.notes[next_].beat <= beat_) start(s.notes[next_++], framesPerBeat);
            float x = 0.0f;
            for (Voice& v : voices_) {
                if (!v.table) continue;
                const std::vector<float>& t = v.table->samples;
                const std::size_t i0 = std::size_t(v.pos);
                // Interpolation needs a following sample, so the voice is freed at the table's
                // last one, even if its note should be held longer.
                if (i0 + 1 >= t.size()) {
                    v.table = nullptr;
                    continue;
                }
                const float frac = float(v.pos - double(i0));
                float g = v.gain;
                // The hold runs out first; after that the release level falls from 1 to 0, scales
                // the gain and finally frees the voice.
                if (v.hold > 0) --v.hold;
                else if ((v.release -= releaseStep) <= 0.0f) {
                    v.table = nullptr;
                    continue;
                } else g *= v.release;
                x += (t[i0] + (t[i0 + 1] - t[i0]) * frac) * g;
                v.pos += v.step * rateRatio;
            }
            out[i] = x * s.volume;
            beat_ += beatStep;
            if (beat_ >= s.beats) {
                // The loop point: notes already sounding ring on, so nothing clicks.
                beat_ -= s.beats;
                // Only the reading position restarts. The beat keeps its overshoot through the
                // subtraction above, so the tempo does not drift from loop to loop.
                next_ = 0;
            }
        }
        return true;
    }

private:
    // A null table marks a free voice.
    struct Voice {
        const Table* table = nullptr;
        double pos = 0.0;
        double step = 1.0;
        float gain = 0.0f;
        std::int64_t hold = 0;  // frames before the release starts
        float release = 1.0f;
    };

    // Takes the first free voice, or else the one with the least hold left; voices already in
    // release have none and go first. The table pointer stays valid because the stream keeps the
    // Song alive.
    void start(const Note& n, double framesPerBeat) {
        Voice* slot = &voices_[0];
        for (Voice& v : voices_) {
            if (!v.table) { slot = &v; break; }
            if (v.hold < slot->hold) slot = &v;  // else the one nearest its end
        }
        slot->table = &song_->tables[n.instrument];
        slot->pos = 0.0;
        slot->step = n.ratio;
        slot->gain = n.gain;
        // A note of 2 beats at 30000 frames per beat is held for 60000 output frames.
        slot->hold = std::int64_t(n.beats * framesPerBeat);
        slot->release = 1.0f;
    }

    std::shared_ptr<const Song> song_;
    std::array<Voice, 24> voices_{};
    std::size_t next_ = 0;
    double beat_ = 0.0;
};

ClipPtr musicFrom(const Json& j, const std::string& name) {
    MusicPlan m;
    m.seed = std::uint32_t(number(j, "seed", 1, 0, 1e9f));
    m.tempo = number(j, "tempo", m.tempo, 30, 240);
    // Root and bars are cut to whole numbers, so 57.8 gives 57.
    m.root = int(number(j, "root", float(m.root), 24, 96));
    m.bars = int(number(j, "bars", float(m.bars), 4, 1024));
    m.volume = number(j, "volume", m.volume, 0, 1);
    if (auto sc = j.find("scale"); sc != j.end()) {
        // Comparing the JSON value directly means that a number or list is simply unequal and ends
        // in the same error as an unknown name.
        if (*sc == "minor") m.minor = true;
        else if (*sc != "major") throw RecipeError("\"scale\" must be major or minor");
    }
    if (auto st = j.find("style"); st != j.end()) {
        if (*st == "drive") m.drive = true;
        else if (*st != "calm") throw RecipeError("\"style\" must be calm or drive");
    }
    return music(m, name);
}

}  // namespace

ClipPtr music(const MusicPlan& plan, const std::string& name) {
    auto song = std::make_shared<Song>();
    // A plan can also come straight from a caller, without the checks in musicFrom(). A tempo of
    // zero would break the divisions by tempo here and in render().
    song->tempo = std::clamp(plan.tempo, 30.0f, 240.0f);
    song->volume = std::clamp(plan.volume, 0.0f, 1.0f);
    buildTables(*song);
    compose(*song, plan);
    auto clip = std::make_shared<AudioClip>();
    clip->name = name;
    clip->sampleRate = kTableRate;
    // The length of one pass: 128 beats at tempo 96 are 80 seconds.
    clip->streamSeconds = song->beats * 60.0 / song->tempo;
    std::shared_ptr<const Song> shared = song;
    // The lambda shares ownership of the Song, and each call returns a stream that starts at beat
    // 0.
    clip->makeStream = [shared]() -> std::unique_ptr<SoundStream> { return std::make_unique<MusicStream>(shared); };
    return clip;
}

// Returns null and fills error on failure; on success error is left untouched.
ClipPtr clipFromRecipe(std::string_view text, const std::string& name, std::string& error) {
    // The last argument turns off exceptions, so broken text comes back as a discarded value and
    // is tested below.
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        error = "not a sound recipe: malformed JSON";
        return nullptr;
    }
    try {
        auto kind = j.find("synth");
        if (kind == j.end() || !kind->is_string()) throw RecipeError("\"synth\" must name the kind: tones, engine or music");
        const std::string k = kind->get<std::string>();
        auto caption = j.find("caption");
        // Checked before the builder runs, so a bad caption fails without rendering anything.
        if (caption != j.end() && !caption->is_string()) throw RecipeError("\"caption\" must be a text");
        ClipPtr clip;
        if (k == "tones") clip = tones(j, name);
        else if (k == "engine") clip = engine(j, name);
        else if (k == "music") clip = musicFrom(j, name);
        else throw RecipeError("\"synth\" must be tones, engine or music, not \"" + k + "\"");
        if (caption != j.end()) std::const_pointer_cast<AudioClip>(clip)->caption = caption->get<std::string>();
        return clip;
    } catch (const RecipeError& e) {
        error = std::string("sound recipe: ") + e.what();
    } catch (const nlohmann::json::exception& e) {
        error = std::string("sound recipe: ") + e.what();
    }
    return nullptr;
}

}  // namespace furrow::synth
