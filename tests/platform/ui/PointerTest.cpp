/*
 * Tests which widget a point lands on and what pointer input then does to buttons, scroll views
 * and sliders. The first half builds a fixed stack of two canvases, lets a case alter it and calls
 * hitTest directly. The second half sets the pointer on the engine's input and runs frames, so
 * clicks and drags come out of the normal update. A hit gives two answers, the object that caught
 * the point and the selectable that responds, because a widget can block what is beneath it
 * without responding.
 */
#include <functional>

#include "UiFixture.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

// Two canvases: "Top" (sort order 1, created first) holds Front over the middle of
// Back, which fills the lower-left of "Bottom" (sort order 0). A label sits on Front.
struct Stack {
    Canvas* top;
    Canvas* bottom;
    Button* back;
    Button* front;
    SceneObject* label;
};

struct HitCase {
    const char* name;
    // Null leaves the stack as it was built.
    std::function<void(Stack&, UiFixture&)> change;
    glm::vec2 point;
    const char* caught;    // object of the top-most entry hit, "" for none
    const char* handler;   // object of the responding selectable, "" for none
};

class HitTesting : public UiFixture, public ::testing::WithParamInterface<HitCase> {
protected:
    Stack build() {
        Stack s;
        // Top is made first, so it can only end up in front through its sort order, not by being
        // created later.
        s.top = canvas("Top", 1);
        s.bottom = canvas("Bottom", 0);
        s.back = button("Back", &s.bottom->object(), {0, 0}, {400, 400});
        s.front = button("Front", &s.top->object(), {100, 100}, {100, 100});
        auto* label = widget("Label", &s.front->object(), {0, 0}, {0, 0});
        // Stretched over the whole button, so a point on Front meets the label first.
        label->stretch();
        label->object().addComponent<Text>()->text = "Go";
        s.label = &label->object();
        return s;
    }
};

TEST_P(HitTesting, TopMostCatcherWinsAndTheRightSelectableResponds) {
    Stack s = build();
    if (GetParam().change) GetParam().change(s, *this);
    const WidgetHit hit = ui.hitTest(engine.scene(), GetParam().point);
    // hit.entry is an index into these entries, so it has to be read against the layout the hit
    // test used.
    const auto& entries = ui.layout().entries();
    EXPECT_EQ(hit ? entries[hit.entry].object->name() : std::string(), GetParam().caught);
    // The handler is checked apart from the hit, since it can be null although something caught
    // the point.
    EXPECT_EQ(hit.handler ? hit.handler->object().name() : std::string(), GetParam().handler);
}

void groupOnFront(Stack& s, bool interactable, bool blocks) {
    // The group sits on the canvas object, so Front and its label come under it as descendants.
    auto* g = s.top->object().addComponent<CanvasGroup>();
    g->interactable = interactable;
    g->blocksRaycasts = blocks;
}

// Front covers 100 to 200 on both axes and Back 0 to 400. The point (150, 150) is therefore on
// both and shows which one wins, (50, 50) is on Back alone, and (900, 600) is on neither.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTesting,
    ::testing::Values(
        // the label is drawn last and bubbles to its button
        HitCase{"HigherSortOrderOnTop", nullptr, {150, 150}, "Label", "Front"},
        HitCase{"OutsideFront", nullptr, {50, 50}, "Back", "Back"},
        HitCase{"Nothing", nullptr, {900, 600}, "", ""},
        HitCase{"SortOrderSwapped", [](Stack& s, UiFixture&) { s.bottom->sortOrder = 2; }, {150, 150}, "Back", "Back"},
        HitCase{"FrontInactive", [](Stack& s, UiFixture&) { s.front->object().setActive(false); }, {150, 150}, "Back", "Back"},
        HitCase{"CanvasDisabled", [](Stack& s, UiFixture&) { s.top->setEnabled(false); }, {150, 150}, "Back", "Back"},
        HitCase{"FrontPartsDisabled",
                [](Stack& s, UiFixture&) {
                    // Button, image and label are all taken out, so nothing on Front is left to
                    // catch the point and it falls through to Back.
                    s.front->setEnabled(false);
                    s.front->object().getComponent<Image>()->setEnabled(false);
                    s.label->getComponent<Text>()->raycastTarget = false;
                },
                {150, 150}, "Back", "Back"},
        // a button that does not respond still catches the press
        HitCase{"FrontNotInteractable", [](Stack& s, UiFixture&) { s.front->interactable = false; }, {150, 150}, "Label", ""},
        HitCase{"GroupNotInteractable", [](Stack& s, UiFixture&) { groupOnFront(s, false, true); }, {150, 150}, "Label", ""},
        HitCase{"GroupNotBlocking", [](Stack& s, UiFixture&) { groupOnFront(s, true, false); }, {150, 150}, "Back", "Back"},
        HitCase{"GroupDisabled",
                [](Stack& s, UiFixture&) {
                    // With both flags off an enabled group would let the point through to Back.
                    // Front responding shows that a disabled group has no effect.
                    groupOnFront(s, false, false);
                    s.top->object().getComponent<CanvasGroup>()->setEnabled(false);
                },
                {150, 150}, "Label", "Front"},
        HitCase{"LaterSiblingOnTop",
                [](Stack& s, UiFixture& f) { f.button("Sibling", &s.bottom->object(), {0, 0}, {50, 50}); },
                {25, 25}, "Sibling", "Sibling"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UiFixture, CanvasGroupAlphaMultipliesDownTheTree) {
    auto* c = canvas("Hud");
    c->object().addComponent<CanvasGroup>()->alpha = 0.5f;
    auto* panel = widget("Panel", &c->object(), {0, 0}, {10, 10});
    panel->object().addComponent<CanvasGroup>()->alpha = 0.5f;
    auto* icon = widget("Icon", &panel->object(), {0, 0}, {10, 10});
    auto* image = icon->object().addComponent<Image>();
    image->color.a = 0.8f;
    // 0.5 from the canvas, 0.5 from the panel and the image's own 0.8 multiply to 0.2. The layout
    // entry must carry the same value.
    EXPECT_NEAR(image->effectiveAlpha(), 0.2f, 1e-5f);
    const auto& layout = ui.layoutNow(engine.scene());
    EXPECT_NEAR(layout.entries()[layout.find(&icon->object())].alpha, 0.2f, 1e-5f);
}

// ---- the pointer through the widget system ----

struct PointerFixture : UiFixture {
    void press(glm::vec2 p) {
        // The pointer keeps this state until it is set again, so further frames count as holding.
        // The change takes effect only when a frame runs.
        engine.input().setPointer(p, true);
        engine.runFrames(1);
    }
    void release(glm::vec2 p) {
        engine.input().setPointer(p, false);
        engine.runFrames(1);
    }
};

TEST_F(PointerFixture, PressAndReleaseOnTheSameButtonClicksOnce) {
    auto* c = canvas("Canvas");
    auto* ok = button("Ok", &c->object(), {100, 100}, {100, 50});
    auto* other = button("Other", &c->object(), {300, 100}, {100, 50});
    int clicks = 0;
    ok->addListener([&] { ++clicks; });

    press({150, 120});
    EXPECT_TRUE(ok->pressed());
    EXPECT_EQ(clicks, 0);   // not on press
    engine.runFrames(3);    // held
    release({150, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(ok->pressed());

    press({150, 120});      // pressed on Ok, released on Other: nobody clicks
    release({350, 120});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(other->clickCount(), 0);

    ok->interactable = false;
    press({150, 120});
    release({150, 120});
    EXPECT_EQ(clicks, 1);
}

TEST_F(PointerFixture, DraggingAScrolledRowScrollsInsteadOfClicking) {
    auto* c = canvas("Canvas");
    auto* view = widget("View", &c->object(), {0, 0}, {300, 200});
    auto* scroll = view->object().addComponent<ScrollView>();
    auto* content = widget("Content", &view->object(), {0, 0}, {0, 0});
    // 900 wide inside a view 300 wide, which leaves 600 to scroll.
    content->anchorAt({0.0f, 0.5f}, {0.0f, 0.0f}, {900.0f, 200.0f});
    scroll->content = content;
    auto* slide = button("Slide", &content->object(), {0, 0}, {300, 200});
    // Lays everything out once, so the press below meets rectangles that are already in place.
    engine.runFrames(1);
    EXPECT_NEAR(content->screenRect().min.x, 0.0f, 1e-3f);

    press({250, 100});
    // The move needs a frame of its own with the button still down; otherwise press and release
    // would be all the widgets see.
    engine.input().setPointer({100, 100}, true);   // 150 px to the left
    engine.runFrames(1);
    release({100, 100});
    // After the scroll Slide spans -150 to 150, so the release at x = 100 is still on it. Only the
    // drag keeps this from being a click.
    EXPECT_EQ(slide->clickCount(), 0);
    // 150 px of the 600 px overflow
    EXPECT_NEAR(scroll->horizontalPosition(), 0.25f, 1e-3f);
    EXPECT_NEAR(content->screenRect().min.x, -150.0f, 1e-3f);
}

TEST_F(PointerFixture, PressingASliderSetsItsValueFromThePointer) {
    auto* c = canvas("Canvas");
    auto* r = widget("Volume", &c->object(), {100, 100}, {200, 20});
    auto* slider = r->object().addComponent<Slider>();
    slider->maxValue = 100.0f;
    slider->wholeNumbers = true;
    // The bar runs from x = 100 to 300, so the pointer is 50.4 / 200 of the way along. That is
    // 25.2 on the scale to 100, and whole numbers make it 25.
    press({150.4f, 110});
    EXPECT_FLOAT_EQ(slider->value(), 25.0f);
    // x = 400 is outside the slider's rectangle, yet the drag goes on driving it and the value
    // stops at the maximum.
    engine.input().setPointer({400, 110}, true);   // dragged past the end
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(slider->value(), 100.0f);
    release({400, 110});
}

}  // namespace
