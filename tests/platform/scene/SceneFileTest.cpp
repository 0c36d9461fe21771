/*
 * Loads scene files from the test data directory, builds scenes from JSON written in the tests,
 * and checks the objects, references and error texts that come out. Engine tests go through
 * loadSceneNow, loadScene or loadSceneAsync and look objects up by path; the repeat and template
 * tests call SceneLoader::buildScene directly and read its result. Faults arrive as text naming
 * file, object and field, either in the captured log or in result.errors. A refused load or field
 * write must leave nothing behind, so the untouched state is checked as well.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "TestBehaviours.h"
#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

using namespace furrow;
using furrow::testing::journal;
using furrow::testing::Quiet;
using furrow::testing::Recorder;

namespace {
struct SceneFiles : ::testing::Test {
    Engine engine{EngineOptions{.assetsDir = FURROW_SOURCE_DIR "/tests/platform/scene/data", .dataDir = ::testing::TempDir() + "furrow-scenefile"}};
    void SetUp() override {
        log::setEchoToStderr(false);
        log::clearCapture();
        journal().clear();
        // Positions in this list are the build indices: "Farm" is 0 and "Empty" is 1, which
        // buildIndex() and loadScene(1) rely on below.
        engine.setBuildList({"Farm", "Empty"});
    }
    std::vector<std::string> errorTexts() {
        std::vector<std::string> out;
        for (auto& l : log::captured())
            if (l.level == log::Level::Error) out.push_back(l.text);
        return out;
    }
};
}  // namespace

TEST_F(SceneFiles, FieldsReferencesAndTemplatesBind) {
    bool loaded = engine.loadSceneNow("Farm");
    // Lists the load's errors before the assertion stops the test, so a failure says why.
    for (auto& e : errorTexts()) ADD_FAILURE() << e;
    ASSERT_TRUE(loaded);
    auto* manager = engine.scene().find("/Manager")->getComponent<Recorder>();
    SceneObject* barn = engine.scene().find("/Yard/Barn");
    ASSERT_TRUE(manager && barn);
    EXPECT_FLOAT_EQ(manager->speed, 2.5f);
    EXPECT_EQ(manager->target.get(), barn);
    ASSERT_EQ(manager->targets.size(), 3u);
    EXPECT_EQ(manager->targets[0].get(), engine.scene().find("/Yard"));
    // An empty reference keeps its place in the list instead of being dropped.
    EXPECT_EQ(manager->targets[2].get(), nullptr);
    EXPECT_FALSE(barn->activeInScene());
    EXPECT_EQ(barn->position().z, 5.0f);

    SceneObject* cart = engine.scene().find("/Cart1");
    ASSERT_NE(cart, nullptr);
    auto* rc = cart->getComponent<Recorder>();
    EXPECT_EQ(cart->tag(), "Tractor");
    EXPECT_EQ(rc->count, 9);                                   // override
    EXPECT_EQ(rc->target.get(), cart->find("Wheel"));          // relative to the template's root
    EXPECT_FALSE(cart->find("Wheel")->activeSelf());
    EXPECT_FLOAT_EQ(cart->find("Wheel")->position().x, 4.0f);  // under the placed root
    EXPECT_EQ(engine.scene().buildIndex(), 0);
}

TEST_F(SceneFiles, AwakeForAllBeforeAnyStart) {
    ASSERT_TRUE(engine.loadSceneNow("Farm"));
    engine.runFrames(1);
    std::vector<std::string> expected{"manager.awake", "manager.enable", "cart.awake", "cart.enable", "manager.start", "cart.start"};
    // Compares the first six entries and leaves out the updates that follow. Awake and enable run
    // in pairs, object by object, and the starts wait until both objects have had them.
    std::vector<std::string> firsts(journal().begin(), journal().begin() + 6);
    EXPECT_EQ(firsts, expected);
}

TEST_F(SceneFiles, ErrorsNameFileObjectAndFieldAndNothingStays) {
    EXPECT_FALSE(engine.loadSceneNow("Broken"));
    EXPECT_TRUE(engine.scene().roots().empty());
    // Taken after a single load, so the checks below show that loading goes on past its first
    // fault: /A and /B are both reported.
    auto errors = errorTexts();
    auto has = [&](const std::string& fragment) {
        for (auto& e : errors)
            if (e.find(fragment) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("Broken.json: object /A: field NoSuchClass: unknown component class 'NoSuchClass'"));
    EXPECT_TRUE(has("object /B: field Recorder.speed: expected a number"));
    EXPECT_TRUE(has("object /B: field Recorder.nope: unknown field of Recorder"));
    EXPECT_TRUE(has("object /B: field Recorder.target: reference to a missing object '/Missing'"));
    EXPECT_TRUE(has("includes itself"));
    EXPECT_FALSE(engine.loadSceneNow("Malformed"));
    // `errors` was copied before this load, so its entry is looked for in the log capture.
    EXPECT_TRUE(has("Malformed.json: malformed JSON") || log::contains(log::Level::Error, "malformed JSON"));
}

TEST_F(SceneFiles, LoadsKeepMarkedObjectsAndReplaceTheRest) {
    ASSERT_TRUE(engine.loadSceneNow("Farm"));
    Ref<SceneObject> keeper(engine.scene().find("/Keeper"));
    Ref<SceneObject> yard(engine.scene().find("/Yard"));
    engine.loadScene(1);
    EXPECT_TRUE(yard);  // takes effect at the end of the frame
    engine.runFrames(1);
    EXPECT_FALSE(yard);
    EXPECT_TRUE(keeper);
    EXPECT_EQ(engine.scene().name(), "Empty");
    EXPECT_NE(engine.scene().find("/Lonely"), nullptr);
}

TEST_F(SceneFiles, AsynchronousLoadHoldsActivationUntilAllowed) {
    auto op = engine.loadSceneAsync("Empty");
    op->allowSceneActivation = false;
    // Headless frames run faster than the worker reads, so each round gives it a millisecond, and
    // 2000 rounds bound the wait. Progress stops at 0.9 while activation is held.
    for (int i = 0; i < 2000 && op->progress() < 0.9f; ++i) {
        engine.runFrames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    engine.runFrames(3);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(engine.scene().find("/Lonely"), nullptr);
    op->allowSceneActivation = true;
    engine.runFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_FLOAT_EQ(op->progress(), 1.0f);
    EXPECT_NE(engine.scene().find("/Lonely"), nullptr);
}

TEST_F(SceneFiles, AHeadlessReleasedLoadSwitchesAtTheEndOfItsFirstFrame) {
    // Headless frames outrun the worker; the switch must not depend on how fast it is.
    auto op = engine.loadSceneAsync("Empty");
    // allowSceneActivation keeps its default, so this one frame has to wait for the worker and
    // then switch.
    engine.runFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_NE(engine.scene().find("/Lonely"), nullptr);
}

TEST_F(SceneFiles, RunTimeFieldSetAndGetUseTheSameCodecs) {
    auto* r = engine.scene().createObject("r")->addComponent<Recorder>();
    // An empty string means the value was set; otherwise the text tells why not.
    EXPECT_EQ(setFieldNow(*r, "count", 4), "");
    EXPECT_EQ(getField(*r, "count"), Json(4));
    EXPECT_NE(setFieldNow(*r, "count", "four").find("expected a number"), std::string::npos);
    EXPECT_NE(setFieldNow(*r, "nothing", 1).find("has no field"), std::string::npos);
    EXPECT_EQ(setFieldNow(*r, "target", "/r"), "");
    EXPECT_EQ(r->target.get(), &r->object());
}

// Numbers a designer (or a damaged file) can write that do not fit the field's type.
TEST_F(SceneFiles, NumbersOutsideTheFieldsRangeAreErrorsNotWrappedValues) {
    auto* r = engine.scene().createObject("r")->addComponent<Recorder>();
    // Values that a plain cast could silently change: 3000000000 is above the int limit of
    // 2147483647 and would wrap to -1294967296, and 1e300 is too large for a float.
    const struct { const char* field; Json value; const char* error; } cases[] = {
        {"count", Json::parse("3.33333e+117"), "out of range"},
        {"count", Json::parse("-1e19"), "out of range"},
        {"count", Json(3000000000LL), "out of range"},
        {"count", Json(18446744073709551615ULL), "out of range"},
        {"count", Json(2.5), "whole number"},
        {"speed", Json::parse("1e300"), "out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " = " + c.value.dump());
        // Set again for each case, so the checks after the write show that a refused value leaves
        // both fields as they were.
        r->count = 7;
        r->speed = 1.5f;
        EXPECT_NE(setFieldNow(*r, c.field, c.value).find(c.error), std::string::npos);
        EXPECT_EQ(r->count, 7);
        EXPECT_EQ(r->speed, 1.5f);
    }
    // The lowest int still fits, and 1e9 below is accepted although it is stored as a
    // floating-point number, since it is whole.
    EXPECT_EQ(setFieldNow(*r, "count", Json(-2147483648LL)), "");
    EXPECT_EQ(r->count, -2147483648);
    EXPECT_EQ(setFieldNow(*r, "count", Json(1e9)), "");
    EXPECT_EQ(r->count, 1000000000);
}

TEST_F(SceneFiles, RepeatBuildsAGridOfCopiesWithTheirOwnReferences) {
    SceneLoader loader(FURROW_SOURCE_DIR "/tests/platform/scene/data");
    // Copies are numbered with x running fastest: 3 * 1 * 2 gives six, and Tile_5 is x = 2, z = 1,
    // as 2 + 3 * 1 = 5. Its place is (1 + 2 * 2, 0, 2 + 1 * 4) = (5, 0, 6).
    Json doc = Json::parse(R"({"objects": [
      {"name": "Field", "position": [10, 0, 0], "children": [
        {"name": "Tile", "template": "cart", "position": [1, 0, 2], "repeat": {"count": [3, 1, 2], "step": [2, 0, 4]}}]},
      {"name": "Pointer", "components": [{"type": "Recorder", "fields": {"target": "/Field/Tile_5"}}]},
      {"name": "Post", "repeat": {"count": 2, "step": [0, 1, 0]}}]})");
    auto result = loader.buildScene(doc, "grid.json");
    for (auto& e : result.errors) ADD_FAILURE() << e.text();
    ASSERT_EQ(result.roots.size(), 4u);
    SceneObject* field = result.roots[0].get();
    ASSERT_EQ(field->children().size(), 6u);
    SceneObject* last = field->children()[5];
    EXPECT_EQ(last->name(), "Tile_5");
    EXPECT_EQ(last->localPosition(), glm::vec3(1 + 2 * 2, 0, 2 + 4));
    // Relative references inside a template point into each copy.
    EXPECT_EQ(last->getComponent<Recorder>()->target.get(), last->find("Wheel"));
    EXPECT_EQ(result.roots[1]->getComponent<Recorder>()->target.get(), last);
    EXPECT_EQ(result.roots[2]->name(), "Post_0");
    // A count given as one number applies the whole step per copy, so Post_1 lies 1 up.
    EXPECT_EQ(result.roots[3]->localPosition().y, 1.0f);

    // No copies, a two-entry list, a million copies and a step without a count: each is refused.
    for (const char* bad : {R"({"count": 0})", R"({"count": [2, 2]})", R"({"count": [1000, 1000, 1]})", R"({"step": [1, 0, 0]})"}) {
        Json broken = Json::parse(R"({"objects": [{"name": "Row", "repeat": )" + std::string(bad) + "}]}");
        auto r = loader.buildScene(broken, "bad.json");
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_TRUE(r.roots.empty());
        // rfind from position 0 tests for a prefix.
        EXPECT_EQ(r.errors[0].text().rfind("bad.json: object /Row: field repeat:", 0), 0u) << r.errors[0].text();
    }
    // A fault inside the repeated object is reported once, not once per copy.
    Json faulty = Json::parse(R"({"objects": [{"name": "Row", "repeat": {"count": 50},
        "components": [{"type": "Recorder", "fields": {"speed": "fast"}}]}]})");
    EXPECT_EQ(loader.buildScene(faulty, "faulty.json").errors.size(), 1u);
}

TEST_F(SceneFiles, AFaultInsideATemplateNamesTheTemplateFile) {
    SceneLoader loader(FURROW_SOURCE_DIR "/tests/platform/scene/data");
    auto r = loader.buildScene(Json::parse(R"({"objects": [{"name": "X", "template": "../templates/bad_part"}]})"), "s.json");
    ASSERT_EQ(r.errors.size(), 2u);
    // The path is /Part, as inside the template, not the /X that places it; the scene file that
    // uses the template still comes first.
    for (auto& e : r.errors) EXPECT_EQ(e.text().rfind("s.json (in templates/bad_part.json): object /Part: field Recorder.", 0), 0u) << e.text();
}
