// The player's key bindings: kept across a restart, conflicts refused with a message.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/window/InputBindings.h"

namespace furrow::window {
namespace {

// Checks that a rebinding survives in the settings store and that a refused one changes nothing.
// Each test deletes its own folder, writes through rebindKey or rebindPad, and reads back by
// laying the store over the built-in table with withStoredBindings. The table is const, so a new
// binding shows only in the map that call returns, never in the table. One message string is
// reused for successes and refusals, so it has to be read straight after the call it belongs to.
TEST(InputBindings, ARebindingIsKeptAcrossARestartAndAConflictIsRefused) {
    log::setEchoToStderr(false);
    const auto dir = std::filesystem::path(::testing::TempDir()) / "furrow-bindings";
    std::filesystem::remove_all(dir);
    const auto file = dir / SettingsStore::kFileName;
    const InputMap table = InputMap::builtIn();
    std::string message;
    {
        // This store goes out of scope before the next one opens the same file, so the K found
        // below can only have come through what was saved.
        SettingsStore store(file);
        ASSERT_TRUE(rebindKey(store, table, "Mount", "K", message)) << message;
        EXPECT_EQ(message, "Mount is now K.");
    }
    SettingsStore store(file);   // the next start
    InputMap map = withStoredBindings(table, store);
    EXPECT_EQ(map.buttons["Mount"].keys, std::vector<std::string>{"K"});
    EXPECT_EQ(map.buttons["Mount"].pad, table.buttons.at("Mount").pad) << "the pad keeps its button";
    EXPECT_EQ(map.buttons["Pause"].keys, table.buttons.at("Pause").keys);

    struct Refused {
        const char* button;
        const char* key;
        const char* says;
    };
    // The first row depends on the rebinding above: K is taken only because Mount was just moved
    // to it. The says text is a fragment to be found anywhere in the message.
    for (const Refused& r : {Refused{"Pause", "K", "K already works Mount"},
                             Refused{"Mount", "N", "N already works Machine"},
                             Refused{"Mount", "Left", "Left already works Horizontal"},
                             Refused{"Mount", "NoSuchKey", "is not a key"},
                             Refused{"Mount", "Return", "Return works the menus"},
                             Refused{"Mount", "F12", "F12 takes screenshots"},
                             Refused{"Jump", "J", "no control called Jump"}}) {
        EXPECT_FALSE(rebindKey(store, table, r.button, r.key, message)) << r.button << " to " << r.key;
        EXPECT_NE(message.find(r.says), std::string::npos) << message;
    }
    EXPECT_EQ(withStoredBindings(table, store).buttons["Mount"].keys, std::vector<std::string>{"K"})
        << "a refused binding changes nothing";

    resetBindings(store);
    EXPECT_EQ(withStoredBindings(table, store).buttons["Mount"].keys, table.buttons.at("Mount").keys);
    // The reset above has already brought back the table's keys, so a match here means the
    // unreadable value counts as no binding at all.
    store.setString(kBindingsKey, "not json");
    EXPECT_EQ(withStoredBindings(table, store).buttons["Mount"].keys, table.buttons.at("Mount").keys)
        << "a damaged value leaves the table's bindings";
}

TEST(InputBindings, PadButtonsRebindBesideTheKeysWithTheSameRefusals) {
    log::setEchoToStderr(false);
    const auto dir = std::filesystem::path(::testing::TempDir()) / "furrow-pad-bindings";
    std::filesystem::remove_all(dir);
    SettingsStore store(dir / SettingsStore::kFileName);
    const InputMap table = InputMap::builtIn();
    std::string message;
    ASSERT_TRUE(rebindKey(store, table, "Mount", "K", message)) << message;
    // Key and pad are rebound one after the other on the same button, so the checks below would
    // catch the second write replacing the first.
    ASSERT_TRUE(rebindPad(store, table, "Mount", "leftshoulder", message)) << message;
    EXPECT_EQ(message, "Mount is now pad LB.");
    InputMap map = withStoredBindings(table, store);
    EXPECT_EQ(map.buttons["Mount"].keys, std::vector<std::string>{"K"}) << "the key stays when the pad is rebound";
    EXPECT_EQ(map.buttons["Mount"].pad, std::vector<std::string>{"leftshoulder"});

    // LB is refused because Mount took it a few lines up, while leftx names a stick axis, not a
    // button. Every attempt is aimed at Camera, whose pad binding must still be the table's
    // afterwards.
    for (const auto& [pad, says] : {std::pair{"leftshoulder", "LB already works Mount"}, std::pair{"y", "Y already works Machine"},
                                    std::pair{"b", "goes back in the menus"}, std::pair{"leftx", "is not a pad button"}}) {
        EXPECT_FALSE(rebindPad(store, table, "Camera", pad, message)) << pad;
        EXPECT_NE(message.find(says), std::string::npos) << message;
    }
    EXPECT_EQ(withStoredBindings(table, store).buttons["Camera"].pad, table.buttons.at("Camera").pad);

    // The engine's view: what a settings screen and the hints read.
    StoredBindings bindings(store, table);
    const auto controls = bindings.controls();
    auto mount = std::find_if(controls.begin(), controls.end(), [](const auto& c) { return c.button == "Mount"; });
    // Stops the test here if Mount is not listed, because the next check dereferences the
    // iterator.
    ASSERT_NE(mount, controls.end());
    EXPECT_EQ(mount->pads, std::vector<std::string>{"leftshoulder"});
    bindings.reset();
    for (const auto& c : bindings.controls()) {
        EXPECT_EQ(c.keys, table.buttons.at(c.button).keys) << c.button;
        EXPECT_EQ(c.pads, table.buttons.at(c.button).pad) << c.button;
    }
}

}  // namespace
}  // namespace furrow::window
