#pragma once
// An engine on a throwaway assets folder (the shipped ads.json and startup pictures, the
// test's own scenes) and data folder; the SDK stand-ins answer with no latency and never
// close a full-screen ad by themselves; the network is reported reachable unless a test
// says otherwise; the connectivity check points at a closed loopback port.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "game/ads/AdServices.h"
#include "game/ads/AdsManager.h"
#include "game/ads/TalloHandler.h"
#include "EngineFolder.h"
#include "platform/log/Log.h"
#include "platform/net/Reachability.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"

namespace game::test {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using furrow::testing::freshFolder;

inline fs::path prepareAssets(const fs::path& root) {
    const fs::path shipped = FURROW_SOURCE_DIR "/assets";
    fs::create_directories(root / "config");
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "StreamingAssets");
    fs::copy_file(shipped / "config" / "ads.json", root / "config" / "ads.json");
    for (const auto& entry : fs::directory_iterator(shipped / "StreamingAssets"))
        fs::copy_file(entry.path(), root / "StreamingAssets" / entry.path().filename());
    std::ofstream(root / "scenes" / "MainMenu.json") << R"({"objects": [{"name": "Menu"}]})";
    return root;
}

class AdsTest : public ::testing::Test {
protected:
    AdsTest()
        : dir_(freshFolder("furrow-game-ads")),
          assets_(prepareAssets(dir_ / "assets")),
          engine(furrow::EngineOptions{.assetsDir = assets_, .dataDir = dir_ / "data"}) {
        furrow::log::setEchoToStderr(false);
        furrow::log::clearCapture();
        ::setenv("no_proxy", "127.0.0.1", 1);
        furrow::reachability().force(true);
        engine.setBuildList({"Startup", "MainMenu"});
        auto& s = services();
        s.adNetworkSettings.loadLatency = 0ms;
        s.adNetworkSettings.initialiseLatency = 0ms;
        s.adNetworkSettings.autoCloseAfter.reset();
        s.videoSettings.loadLatency = 0ms;
        s.videoSettings.autoCloseAfter.reset();
        s.analyticsSettings.checkLatency = 0ms;
        s.analyticsSettings.eventFile = dir_ / "events.jsonl";
        s.config.connectivityCheckUrl = "http://127.0.0.1:9/";
    }
    ~AdsTest() override {
        furrow::reachability().force(std::nullopt);
    }

    AdServices& services() { return engine.ensureSystem<AdServices>(); }

    bool loadScene(const std::string& json, const std::string& name = "Startup") {
        auto file = dir_ / (name + ".json");
        std::ofstream(file) << json;
        return engine.loadSceneFileNow(file, name, name == "Startup" ? 0 : 3);
    }

    // Frames until the stand-ins' workers are idle and the executor has run what they
    // posted. Bounded: a stand-in that never settles fails the test instead of hanging.
    void settle() {
        auto& s = services();
        for (int i = 0; i < 2000; ++i) {
            if (s.adNetwork().pendingCallbacks() == 0 && s.videoNetwork().pendingCallbacks() == 0 &&
                s.executor().pending() == 0)
                break;
            std::this_thread::sleep_for(1ms);
            engine.runFrames(1);
        }
        engine.runFrames(1);
        ASSERT_EQ(s.executor().pending(), 0u);
    }

    // Frames until done() holds, within a bound of real time.
    template <class Pred>
    bool pumpUntil(Pred done, std::chrono::milliseconds limit = 5s) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(1ms);
            engine.runFrames(1);
        }
        return true;
    }

    static bool logged(furrow::log::Level level, const std::string& line) {
        for (const auto& l : furrow::log::captured())
            if (l.level == level && l.text == line) return true;
        return false;
    }
    static bool debugLine(const std::string& line) { return logged(furrow::log::Level::Debug, line); }
    static std::size_t countDebug(const std::string& line) {
        std::size_t n = 0;
        for (const auto& l : furrow::log::captured()) n += l.level == furrow::log::Level::Debug && l.text == line;
        return n;
    }

    fs::path dir_;
    fs::path assets_;
    furrow::Engine engine;
};

}  // namespace game::test
