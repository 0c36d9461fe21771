// Runs of the program whose silent back-end captures what would be heard.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

// Clears what an earlier process with the same id may have left, so an old capture cannot be taken
// for a new one.
fs::path freshDir(const std::string& name) {
    auto dir = fs::path(::testing::TempDir()) / (name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

// Seconds of sound, its loudness (root mean square of both channels, 0..1) and the
// program's log.
struct Capture {
    double seconds = 0.0;
    double rms = 0.0;
    std::string log;
};

// Runs the program in a shell, with the capture path set for that one command. A failing exit code
// is recorded, but the files are still read.
Capture run(const fs::path& dir, const std::string& args) {
    const fs::path wav = dir / "capture.wav", log = dir / "log.txt";
    const std::string command = "FURROW_AUDIO_CAPTURE='" + wav.string() + "' '" FURROW_PROGRAM "' --headless --assets '" +
                                FURROW_ASSETS_DIR "' --data-dir '" + (dir / "data").string() + "' " + args + " >/dev/null 2>'" +
                                log.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    Capture c;
    c.log = slurp(log);
    const std::string bytes = slurp(wav);
    // Without a full 44-byte header the result keeps zero seconds and zero loudness, but does
    // carry the log.
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0) return c;
    const std::size_t n = (bytes.size() - 44) / 2;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        std::int16_t s;
        // Copying avoids reading a 16-bit sample through a pointer of the wrong type and
        // alignment.
        std::memcpy(&s, bytes.data() + 44 + 2 * i, 2);
        sum += double(s) * s;
    }
    // Two samples, left and right, make one frame. Three seconds are 288000 samples: 144000 frames
    // / 48000 = 3.0.
    c.seconds = double(n / 2) / 48000.0;
    // Dividing by 32768 maps 16-bit full scale to 1; the check on n avoids 0 / 0.
    c.rms = n ? std::sqrt(sum / double(n)) / 32768.0 : 0.0;
    return c;
}

// 180 frames should give three seconds, so the headless run steps 60 frames a second.
TEST(SoundCapture, TheMainMenuIsNotSilent) {
    const fs::path dir = freshDir("capture-menu");
    Capture c = run(dir, "--scene MainMenu --frames 180");
    EXPECT_NEAR(c.seconds, 3.0, 0.05);
    EXPECT_GT(c.rms, 0.005) << "the menu's music";
    fs::remove_all(dir);
}

TEST(SoundCapture, ALevelHasTheEngineAndAWorkingLoop) {
    const fs::path dir = freshDir("capture-level");
    Capture c = run(dir, "--autopilot --level 8");
    EXPECT_GT(c.seconds, 20.0);
    EXPECT_GT(c.rms, 0.01);
    EXPECT_NE(c.log.find("engine sound on /Vehicles/Tractor started"), std::string::npos);
    EXPECT_NE(c.log.find("/Vehicles/Tractor: working loop"), std::string::npos);
    fs::remove_all(dir);
}

}  // namespace
