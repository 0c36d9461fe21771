// The input table and the router from SDL events to the virtual input. No display is
// needed: events are made by hand, as SDL would deliver them.
#include <gtest/gtest.h>

#include <fstream>

#include <SDL.h>

#include "platform/input/VirtualInput.h"
#include "platform/log/Log.h"
#include "platform/window/InputMap.h"

namespace furrow::window {
namespace {

// Feeds hand-made SDL events to an InputRouter and checks what reaches the VirtualInput behind it,
// then checks how the input table is loaded. Router tests queue events with send and call frame
// before reading axes and buttons, since those settle once per frame; pointer and touch state is
// read straight after send. The table tests need no router: they parse JSON or load files and
// compare the outcome with the built-in table.
SDL_Event key(SDL_Keycode k, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = k;
    return e;
}
SDL_Event padButton(SDL_GameControllerButton b, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = Uint8(b);
    return e;
}
// The value is narrowed to SDL's signed 16-bit range, in which 32767 is full deflection.
SDL_Event padAxis(SDL_GameControllerAxis a, int value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = Uint8(a);
    e.caxis.value = Sint16(value);
    return e;
}
// Takes window coordinates from the top left, as SDL reports them. A which of SDL_TOUCH_MOUSEID
// marks a mouse event that SDL made from a touch.
SDL_Event mouseButton(int x, int y, bool down, Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}
// Unlike the mouse, a finger's x and y are fractions of the window from 0 to 1, and the id tells
// one finger from another between events.
SDL_Event finger(SDL_EventType type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The router is constructed with input, so input has to stay declared before it: members are
// initialised in declaration order.
struct RouterFixture : ::testing::Test {
    VirtualInput input;
    InputRouter router{input, InputMap::builtIn()};
    std::int64_t frameNo = 0;
    const glm::ivec2 window{640, 360}, drawable{1280, 720};   // a high-DPI screen

    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
    }
    void send(const SDL_Event& e) { router.handle(e, window, drawable); }
    // A long frame by default, so ramped keys reach their value within it.
    void frame(float seconds = 1.0f) {
        // The router goes first, so the values it settles for this frame are in place when the
        // input begins the same frame.
        router.beginFrame(seconds);
        input.beginFrame(++frameNo);
    }
};

// The held keys all go down before a single frame, and the expected axis values lie between -1 and
// 1.
struct AxisCase {
    const char* name;
    std::vector<SDL_Keycode> held;
    float horizontal, vertical;
};

class KeyAxes : public RouterFixture, public ::testing::WithParamInterface<AxisCase> {};

TEST_P(KeyAxes, ArrowsAndLettersDriveTheAxes) {
    for (SDL_Keycode k : GetParam().held) send(key(k, true));
    frame();
    // Exact comparison works because the default one-second frame is longer than the 0.3 s
    // steering ramp, so the axis has reached its end value.
    EXPECT_EQ(input.axis("Horizontal"), GetParam().horizontal);
    EXPECT_EQ(input.axis("Vertical"), GetParam().vertical);
    for (SDL_Keycode k : GetParam().held) send(key(k, false));
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 0.0f) << "released keys let the axis return";
}

// W and Up would sum to 2 if they added up, but the axis stops at 1. Left and D pull opposite ways
// and give -1 + 1 = 0.
INSTANTIATE_TEST_SUITE_P(Keys, KeyAxes,
                         ::testing::Values(AxisCase{"right_arrow", {SDLK_RIGHT}, 1, 0},
                                           AxisCase{"a_letter", {SDLK_a}, -1, 0},
                                           AxisCase{"w_and_up_do_not_add_past_one", {SDLK_w, SDLK_UP}, 0, 1},
                                           AxisCase{"opposites_cancel", {SDLK_LEFT, SDLK_d}, 0, 0},
                                           AxisCase{"diagonal", {SDLK_s, SDLK_RIGHT}, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RouterFixture, SteeringKeysRampWhileTheStickStaysDirect) {
    send(key(SDLK_RIGHT, true));
    // 0.1 s of a 0.3 s ramp gives a third. The next two frames bring the total to 0.35 s, past the
    // end of the ramp, so the axis must stop at 1.
    frame(0.1f);
    EXPECT_NEAR(input.axis("Horizontal"), 1.0f / 3.0f, 1e-4f) << "0.3 s from rest to full lock";
    frame(0.1f);
    frame(0.15f);
    EXPECT_EQ(input.axis("Horizontal"), 1.0f) << "and no further";
    send(key(SDLK_RIGHT, false));
    send(key(SDLK_LEFT, true));
    // At the plain rate 0.075 s moves the axis by 0.25. Twice that is 0.5, which takes it from 1
    // down to 0.5.
    frame(0.075f);
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-4f) << "turning the other way first returns at twice the rate";
    send(key(SDLK_LEFT, false));
    frame(1.0f);
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    send(key(SDLK_UP, true));
    frame(0.01f);
    EXPECT_EQ(input.axis("Vertical"), 1.0f) << "throttle keys do not ramp";
    // Within this 0.01 s frame a ramped key could move only about 0.03, so a reading near 1 shows
    // that the stick bypasses the ramp.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767));
    frame(0.01f);
    EXPECT_NEAR(input.axis("Horizontal"), 1.0f, 1e-4f) << "the stick is not ramped";
}

TEST_F(RouterFixture, MountHoldsWhileAnySourceHoldsAndRawKeysPassThrough) {
    send(key(SDLK_m, true));
    frame();
    EXPECT_TRUE(input.buttonDown("Mount"));
    // The pad goes down before the key comes up, so Mount has a holder throughout and must report
    // neither a release nor a second press.
    send(padButton(SDL_CONTROLLER_BUTTON_A, true));
    send(key(SDLK_m, false));
    frame();
    EXPECT_TRUE(input.button("Mount")) << "the pad still holds it";
    EXPECT_FALSE(input.buttonDown("Mount")) << "no second press";
    send(padButton(SDL_CONTROLLER_BUTTON_A, false));
    frame();
    EXPECT_TRUE(input.buttonUp("Mount"));

    // C is read twice below: as a raw key and as the key bound to Camera.
    send(key(SDLK_c, true));
    send(key(SDLK_ESCAPE, true));
    frame();
    EXPECT_TRUE(input.keyDown("C"));
    EXPECT_TRUE(input.buttonDown("Pause"));
    EXPECT_TRUE(input.buttonDown("Camera"));
    send(padButton(SDL_CONTROLLER_BUTTON_Y, true));
    send(key(SDLK_n, true));
    frame();
    EXPECT_TRUE(input.buttonDown("Machine")) << "pad Y and N together are one press";
    send(padButton(SDL_CONTROLLER_BUTTON_BACK, true));
    frame();
    EXPECT_TRUE(input.button("Camera"));
}

TEST_F(RouterFixture, IdleDevicesKeepAnAxisAnotherWriterSet) {
    input.setAxis("Vertical", 0.7f);   // a driver script, on-screen controls
    input.setAxis("Mouse X", 0.25f);
    // Two frames pass without device events, because a router that wrote zeros for idle devices
    // would wipe the values set above.
    frame();
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0.7f);
    EXPECT_EQ(input.axis("Mouse X"), 0.25f);
    send(key(SDLK_DOWN, true));
    frame();
    EXPECT_EQ(input.axis("Vertical"), -1.0f) << "a key that goes down takes over";
    send(key(SDLK_DOWN, false));
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "and its release returns the axis";
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767));
    frame();
    ASSERT_NEAR(input.axis("Vertical"), 1.0f, 1e-4f);
    // No event recentres the stick here, so the axis can only return to zero through releaseAll.
    router.releaseAll();
    frame();
    EXPECT_EQ(input.axis("Vertical"), 0.0f) << "focus lost: nothing the pad held stays";
}

TEST_F(RouterFixture, KeyRepeatsAreNotNewPresses) {
    send(key(SDLK_m, true));
    frame();
    // The repeat is sent after the release but inside the same frame. If it counted as a press,
    // Mount would still be held and both checks below would fail.
    SDL_Event repeat = key(SDLK_m, true);
    repeat.key.repeat = 1;
    send(key(SDLK_m, false));
    send(repeat);
    frame();
    EXPECT_TRUE(input.buttonUp("Mount"));
    EXPECT_FALSE(input.button("Mount"));
}

TEST_F(RouterFixture, StickPastTheDeadZoneReachesFullScaleAndLeftYIsInverted) {
    // A tenth of full scale is below the dead zone and must read exactly zero, not merely a small
    // value.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767 / 10));   // inside the 0.2 dead zone
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767));       // pushed away: up
    frame();
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    EXPECT_NEAR(input.axis("Vertical"), 1.0f, 1e-4f);
    // The travel beyond the dead zone is stretched to full scale: (0.6 - 0.2) / (1 - 0.2) = 0.5.
    send(padAxis(SDL_CONTROLLER_AXIS_LEFTX, int(32767 * 0.6f)));
    frame();
    EXPECT_NEAR(input.axis("Horizontal"), 0.5f, 1e-3f);
}

TEST_F(RouterFixture, MouseDeltasLastOneFrameAndUpIsPositive) {
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 30;
    motion.motion.yrel = 10;   // SDL: down the screen
    // Sent twice to show that motion within a frame adds up: 2 x 30 = 60 pixels become 6.0 at 0.1
    // per pixel, and 2 x 10 down the screen become -2.0.
    send(motion);
    send(motion);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    send(wheel);
    frame();
    EXPECT_NEAR(input.axis("Mouse X"), 6.0f, 1e-4f);
    EXPECT_NEAR(input.axis("Mouse Y"), -2.0f, 1e-4f);
    EXPECT_NEAR(input.axis("Mouse ScrollWheel"), 0.2f, 1e-4f);
    // No new motion arrives before this frame, so the deltas must fall back to zero by themselves.
    frame();
    EXPECT_EQ(input.axis("Mouse X"), 0.0f);
    EXPECT_EQ(input.axis("Mouse ScrollWheel"), 0.0f);
}

TEST_F(RouterFixture, PointerIsInDrawablePixelsFromTheBottomLeft) {
    send(mouseButton(100, 60, true));
    // The drawable is twice the window's size, so x is 100 x 2 = 200. For y the origin moves to
    // the bottom: (360 - 60) x 2 = 600.
    EXPECT_EQ(input.pointerPosition(), glm::vec2(200.0f, 600.0f));
    EXPECT_TRUE(input.pointerHeld());
    send(mouseButton(100, 60, false));
    EXPECT_FALSE(input.pointerHeld());
}

TEST_F(RouterFixture, TheFirstFingerDrivesThePointerAndMadeUpMouseEventsAreIgnored) {
    send(finger(SDL_FINGERDOWN, 7, 0.25f, 0.75f));
    // Had this event been used, the pointer would have jumped to (20, 700). The finger puts it at
    // 0.25 x 1280 = 320 and (1 - 0.75) x 720 = 180.
    send(mouseButton(10, 10, true, SDL_TOUCH_MOUSEID));   // what SDL adds for the touch
    EXPECT_EQ(input.pointerPosition(), glm::vec2(320.0f, 180.0f));
    EXPECT_TRUE(input.pointerHeld());
    send(finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f));
    EXPECT_EQ(input.touchCount(), 2);
    EXPECT_EQ(input.pointerPosition(), glm::vec2(320.0f, 180.0f)) << "a second finger does not move the pointer";
    // Finger 8 is still down, so the touch count falls to 1, yet the pointer is let go because it
    // belongs to the first finger.
    send(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
    EXPECT_FALSE(input.pointerHeld()) << "lifting the first finger releases where it lifted";
    EXPECT_EQ(input.pointerPosition(), glm::vec2(640.0f, 360.0f));
    EXPECT_EQ(input.touchCount(), 1);
}

TEST_F(RouterFixture, ReleaseAllLetsGoOfHeldKeysAndButtons) {
    send(key(SDLK_m, true));
    send(key(SDLK_RIGHT, true));
    send(mouseButton(5, 5, true));
    frame();
    // No key-up or button-up event is sent, so the release seen in the next frame comes from this
    // call alone.
    router.releaseAll();
    frame();
    EXPECT_TRUE(input.buttonUp("Mount"));
    EXPECT_EQ(input.axis("Horizontal"), 0.0f);
    EXPECT_FALSE(input.pointerHeld());
}

// ---- the table ----

struct BadTable {
    const char* name;
    const char* json;
    const char* complaint;
};

class BadInputTable : public ::testing::TestWithParam<BadTable> {};

TEST_P(BadInputTable, IsRefusedNamingTheEntry) {
    InputMap m;
    std::string error;
    // Each row is well-formed JSON, so parse succeeds and the refusal comes from fromJson checking
    // the entries.
    EXPECT_FALSE(InputMap::fromJson(nlohmann::json::parse(GetParam().json), m, error));
    EXPECT_NE(error.find(GetParam().complaint), std::string::npos) << error;
}

// The complaint is the path of the bad entry, such as buttons.Mount.keys, so whoever edits the
// table can find it. A dead zone of 1 is refused as it would leave the stick no travel beyond it.
INSTANTIATE_TEST_SUITE_P(
    Tables, BadInputTable,
    ::testing::Values(BadTable{"unknown_key", R"({"buttons": {"Mount": {"keys": ["Mmm"]}}})", "buttons.Mount.keys"},
                      BadTable{"unknown_pad_axis", R"({"axes": {"Vertical": {"pad": "-leftz"}}})", "axes.Vertical.pad"},
                      BadTable{"unknown_pad_button", R"({"padKeys": {"C": ["zz"]}})", "padKeys.C"},
                      BadTable{"unknown_mouse_axis", R"({"mouse": {"Mouse Z": 1}})", "Mouse Z"},
                      BadTable{"dead_zone_of_one", R"({"padDeadZone": 1})", "padDeadZone"},
                      BadTable{"negative_key_ramp", R"({"axes": {"Horizontal": {"keyRamp": -1}}})", "axes.Horizontal.keyRamp"},
                      BadTable{"stray_entry", R"({"keyz": {}})", "keyz"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(InputTable, TheShippedFileIsTheBuiltInTable) {
    log::setEchoToStderr(false);
    log::clearCapture();
    InputMap shipped = InputMap::loadOrBuiltIn(FURROW_SOURCE_DIR "/assets/input.json");
    // A broken file falls back to the built-in table and would still compare equal below, so the
    // error count has to be checked too.
    EXPECT_EQ(log::count(log::Level::Error), 0u);
    EXPECT_EQ(shipped.toJson(), InputMap::builtIn().toJson());
}

TEST(InputTable, ARebindingIsUsedAndABrokenFileFallsBackWithOneError) {
    log::setEchoToStderr(false);
    log::clearCapture();
    const std::string path = ::testing::TempDir() + "furrow-input.json";
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // it is loaded.
    std::ofstream(path) << R"({"buttons": {"Mount": {"keys": ["Space"]}}})";
    InputMap rebound = InputMap::loadOrBuiltIn(path);
    // Checked first because operator[] on the next line would insert an empty entry if Mount were
    // absent.
    ASSERT_EQ(rebound.buttons.count("Mount"), 1u);
    EXPECT_EQ(rebound.buttons["Mount"].keys, std::vector<std::string>{"Space"});

    std::ofstream(path) << "{ not json";
    InputMap fallback = InputMap::loadOrBuiltIn(path);
    EXPECT_EQ(fallback.toJson(), InputMap::builtIn().toJson());
    EXPECT_EQ(log::count(log::Level::Error), 1u);
    EXPECT_TRUE(log::contains(log::Level::Error, "furrow-input.json"));

    // Clears the error logged for the broken file, so that the count below covers only the missing
    // one.
    log::clearCapture();
    InputMap missing = InputMap::loadOrBuiltIn(::testing::TempDir() + "no-such-input.json");
    EXPECT_EQ(missing.toJson(), InputMap::builtIn().toJson());
    EXPECT_EQ(log::count(log::Level::Error), 0u) << "no file is not an error";
}

}  // namespace
}  // namespace furrow::window
