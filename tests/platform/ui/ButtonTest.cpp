/*
 * Follows button clicks from the onClick list in scene data to the methods it names. ButtonScene
 * builds a scene from JSON, brings it to life and returns the load errors; Receiver and Echo
 * record what arrives. Failures come at two stages: a malformed entry or a missing target object
 * is a load error, while a wrong component, method or argument type is logged when the button is
 * clicked. One further test builds its button in code and clicks a copy of it.
 */
#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/scene/SceneFile.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

// Each method leaves its mark in a field of its own, so a test can tell which one ran and with
// what. Between them they take no argument, an int, a float, a string, a bool and an object.
class Receiver : public Behaviour {
public:
    static constexpr const char* kTypeName = "ClickReceiver";
    // The strings are the names that onClick entries use, so renaming one here breaks the scene
    // text in the tests.
    static void bind(Binder<Receiver>& b) {
        b.method("Bump", &Receiver::Bump)
         .method("Add", &Receiver::Add)
         .method("Scale", &Receiver::Scale)
         .method("Say", &Receiver::Say)
         .method("Toggle", &Receiver::Toggle)
         .method("Take", &Receiver::Take);
    }
    int bumps = 0, sum = 0;
    float factor = 0.0f;
    std::string said;
    bool flag = false;
    SceneObject* taken = nullptr;
    void Bump() { ++bumps; }
    void Add(int n) { sum += n; }
    void Scale(float f) { factor = f; }
    void Say(std::string s) { said = s; }
    void Toggle(bool b) { flag = b; }
    void Take(SceneObject* o) { taken = o; }
};

// The same methods on a second class, to show a message reaches both.
class Echo : public Receiver {
public:
    static constexpr const char* kTypeName = "ClickEcho";
    // Takes over the bound methods under a separate type name. An entry that names ClickReceiver
    // therefore does not run on this class, although it derives from Receiver.
    static void bind(Binder<Echo>& b) { b.inherit<Receiver>(); }
};

struct ButtonScene : UiFixture {
    // The types have to be registered before load runs, because the loader creates components from
    // their type names.
    ButtonScene() { TypeRegistry::get().add<Receiver, Echo>(); }
    // Builds the scene text and brings it to life; returns the load errors.
    std::vector<LoadError> load(const std::string& onClick) {
        // The onClick text is pasted in unquoted, so it must be a complete JSON array. Handler
        // carries both receivers, which lets one target show the difference between naming a
        // component and leaving it out.
        const std::string text = R"({"objects": [
          {"name": "Handler", "components": [{"type": "ClickReceiver"}, {"type": "ClickEcho"}]},
          {"name": "Panel"},
          {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Play", "components": [
              {"type": "WidgetRect", "fields": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                                 "anchoredPosition": [10, 10], "sizeDelta": [100, 40]}},
              {"type": "Image", "fields": {"sprite": "ui/play.png", "color": [1, 1, 1, 0.5]}},
              {"type": "Button", "fields": {"onClick": )" + onClick + R"(}}]}]}]})";
        SceneLoader loader(engine.options().assetsDir);
        auto result = loader.buildScene(nlohmann::json::parse(text), "buttons.json");
        // Each root is moved into the scene dormant and then woken, even when there were load
        // errors. After this loop only the errors in the result are of use.
        for (auto& root : result.roots) engine.scene().bringToLife(engine.scene().adoptDormant(std::move(root), nullptr));
        return result.errors;
    }
    // These look-ups dereference what they find at once, so they may be called only after load has
    // built the scene.
    Receiver* receiver() { return engine.scene().find("/Handler")->getComponent<Receiver>(); }
    Echo* echo() { return engine.scene().find("/Handler")->getComponent<Echo>(); }
    Button* play() { return engine.scene().find("/Canvas/Play")->getComponent<Button>(); }
};

TEST_F(ButtonScene, ClickReachesEveryBoundMethodWithItsArgument) {
    auto errors = load(R"([
        {"target": "/Handler", "component": "ClickReceiver", "method": "Bump"},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Add", "int": 3},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Scale", "int": 2},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Say", "string": "GamePlay"},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Toggle", "bool": true},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Take", "object": "/Panel"},
        {"target": "/Handler", "method": "Add", "int": 10}])");
    // The message is evaluated only on failure, so indexing the first error never touches an empty
    // list.
    ASSERT_TRUE(errors.empty()) << errors[0].text();
    // The driver clicks by invoking the bound method by name.
    ASSERT_TRUE(engine.invoke(*play(), "click"));
    Receiver* r = receiver();
    EXPECT_EQ(r->bumps, 1);
    EXPECT_EQ(r->sum, 13);   // 3 for the class, 10 as a message
    EXPECT_FLOAT_EQ(r->factor, 2.0f);   // an int reaches a float method
    EXPECT_EQ(r->said, "GamePlay");
    EXPECT_TRUE(r->flag);
    EXPECT_EQ(r->taken, engine.scene().find("/Panel"));
    EXPECT_EQ(echo()->sum, 10);   // without a component, every behaviour with the method
    // The six entries that name ClickReceiver passed the second behaviour by; only the one without
    // a component reached it.
    EXPECT_EQ(echo()->bumps, 0);
    // The fields of the other parts bound too.
    auto* image = play()->object().getComponent<Image>();
    EXPECT_EQ(image->sprite, "ui/play.png");
    EXPECT_FLOAT_EQ(image->color.a, 0.5f);
}

TEST_F(ButtonScene, ABrokenBindingIsLoggedAndTheOthersStillRun) {
    // The broken entries come before the good one, so a click that stopped at the first failure
    // would leave bumps at 0. All of them load without error, because their target object exists.
    auto errors = load(R"([
        {"target": "/Handler", "component": "NoSuchClass", "method": "Bump"},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Missing"},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Say", "int": 4},
        {"target": "/Handler", "component": "ClickReceiver", "method": "Bump"}])");
    ASSERT_TRUE(errors.empty());
    // The result says that the click was accepted, not that every binding worked: it is true
    // although three of the four fail.
    EXPECT_TRUE(play()->click());
    EXPECT_EQ(receiver()->bumps, 1);
    EXPECT_TRUE(log::contains(log::Level::Error, "Button on /Canvas/Play: onClick[0] (Bump): /Handler has no component NoSuchClass"));
    EXPECT_TRUE(log::contains(log::Level::Error, "ClickReceiver has no method 'Missing'"));
    EXPECT_TRUE(log::contains(log::Level::Error, "ClickReceiver.Say on /Handler cannot take"));
}

TEST_F(ButtonScene, ClickIsRefusedWhenThePlayerCouldNotMakeIt) {
    ASSERT_TRUE(load(R"([{"target": "/Handler", "component": "ClickReceiver", "method": "Bump"}])").empty());
    play()->interactable = false;
    EXPECT_FALSE(play()->click());
    play()->interactable = true;
    // The button's own flag is true again, so this refusal can come only from the group on the
    // same object.
    play()->object().addComponent<CanvasGroup>()->interactable = false;
    EXPECT_FALSE(play()->click());
    EXPECT_EQ(receiver()->bumps, 0);
    EXPECT_TRUE(log::contains(log::Level::Warning, "Button on /Canvas/Play: click refused"));
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
// The message is a fragment to look for, not the full error text.
struct BadBinding {
    const char* name;
    const char* onClick;
    const char* message;
};

class BadBindings : public ButtonScene, public ::testing::WithParamInterface<BadBinding> {};

TEST_P(BadBindings, AreLoadErrorsNamingTheField) {
    auto errors = load(GetParam().onClick);
    ASSERT_FALSE(errors.empty());
    // The error is filed under the object that holds the button, even when the fault is a target
    // that does not exist.
    EXPECT_EQ(errors[0].objectPath, "/Canvas/Play");
    EXPECT_NE(errors[0].text().find("onClick"), std::string::npos) << errors[0].text();
    EXPECT_NE(errors[0].text().find(GetParam().message), std::string::npos) << errors[0].text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BadBindings,
    ::testing::Values(BadBinding{"TwoArguments", R"([{"target": "/Handler", "method": "Add", "int": 1, "float": 2}])", "more than one argument"},
                      BadBinding{"UnknownKey", R"([{"target": "/Handler", "method": "Add", "arg": 1}])", "unknown key 'arg'"},
                      BadBinding{"NoMethod", R"([{"target": "/Handler"}])", "method name is required"},
                      BadBinding{"NoTarget", R"([{"method": "Bump"}])", "object path is required"},
                      BadBinding{"FractionalInt", R"([{"target": "/Handler", "method": "Add", "int": 1.5}])", "whole number"},
                      BadBinding{"MissingTarget", R"([{"target": "/Nowhere", "method": "Bump"}])", "/Nowhere"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, CopiedButtonsCallIntoTheirOwnCopy) {
    // Counter is a child of Row, so the button's target lies inside the tree that is copied.
    SceneObject* original = engine.scene().createObject("Row");
    auto* counter = engine.scene().createObject("Counter", original)->addComponent<Receiver>();
    auto* b = original->addComponent<Button>();
    WidgetEvent e;
    // Code sets a direct object pointer here, where scene text gives a path.
    e.target = &counter->object();
    e.component = "ClickReceiver";
    e.method = "Bump";
    b->onClick.push_back(e);
    SceneObject* copy = engine.scene().instantiate(*original);
    copy->getComponent<Button>()->click();
    // Had the copy kept the original pointer, this count would be 1 and the copy's count 0.
    // Copying therefore has to redirect targets inside the copied tree.
    EXPECT_EQ(counter->bumps, 0);
    EXPECT_EQ(copy->find("Counter")->getComponent<Receiver>()->bumps, 1);
}

}  // namespace
