// Keyboard focus over a small menu: a column of buttons, a slider, and a dialog that
// covers the column.
#include "UiFixture.h"
#include "platform/ui/Slider.h"

using namespace furrow;
using namespace furrow::ui;
using furrow::ui::testing::UiFixture;

namespace {

// Positions count upwards from the bottom, so Down moves from Top at 500 to Middle at 400 and
// Bottom at 300.
struct FocusMenu : UiFixture {
    // Members are initialised in the order they are declared, so the canvas has to stand before
    // the buttons that use it as their parent.
    Canvas* menu = canvas("Menu");
    Button* top = button("Top", &menu->object(), {100, 500}, {200, 60});
    Button* middle = button("Middle", &menu->object(), {100, 400}, {200, 60});
    Button* bottom = button("Bottom", &menu->object(), {100, 300}, {200, 60});
    Slider* volume = nullptr;
    int clicks = 0;

    void SetUp() override {
        UiFixture::SetUp();
        // Stands at the same height as Middle and to its right, which is why Right leads from that
        // button to the slider.
        auto* r = widget("Volume", &menu->object(), {500, 400}, {300, 40});
        volume = r->object().addComponent<Slider>();
        // The range is set before the value, so that 50 already lies inside it.
        volume->maxValue = 100;
        volume->wholeNumbers = true;
        volume->setValue(50);
        middle->addListener([this] { ++clicks; });
        engine.runFrames(1);
    }
    // Press and release each get a frame. Without the released frame, two calls for the same key
    // would look like one long press.
    void key(const char* name) {
        engine.input().setKey(name, true);
        engine.runFrames(1);
        engine.input().setKey(name, false);
        engine.runFrames(1);
    }
    // No focus is reported as an empty name, so a failed comparison prints readable text.
    std::string focused() const {
        auto* f = ui.focus().focused();
        return f ? f->object().name() : "";
    }
};

TEST_F(FocusMenu, ArrowsMoveTheFocusReturnPressesAndSlidersStep) {
    EXPECT_EQ(focused(), "") << "nothing is focused before a key is used";
    key("Down");
    EXPECT_EQ(focused(), "Top") << "the first key shows the focus on the top-most widget";
    key("Down");
    EXPECT_EQ(focused(), "Middle");
    key("Return");
    EXPECT_EQ(clicks, 1);
    key("Right");
    EXPECT_EQ(focused(), "Volume");
    key("Right");
    // A tenth of the range 0 to 100 is 10, so 50 becomes 60, and the two Left presses then give
    // 40. The focus stays on the slider because these keys change its value instead of moving on.
    EXPECT_EQ(volume->value(), 60) << "left and right step a focused slider by a tenth";
    key("Left");
    key("Left");
    EXPECT_EQ(volume->value(), 40);
    EXPECT_EQ(focused(), "Volume");
    key("Down");
    EXPECT_EQ(focused(), "Bottom") << "the nearest widget below, across the gap";
    key("Down");
    EXPECT_EQ(focused(), "Bottom") << "nothing further down: the focus stays";
}

TEST_F(FocusMenu, WhileHeldTheKeysLeaveTheFocusAlone) {
    key("Down");
    key("Down");
    ASSERT_EQ(focused(), "Middle");
    ui.focus().hold(true);
    key("Down");
    key("Return");
    EXPECT_EQ(focused(), "Middle");
    EXPECT_EQ(clicks, 0) << "a settings screen waiting for a key takes Return itself";
    // The focus is still on Middle after the hold, so Return clicks it at once. The keys pressed
    // meanwhile are not replayed.
    ui.focus().hold(false);
    key("Return");
    EXPECT_EQ(clicks, 1);
}

TEST_F(FocusMenu, ADialogTakesTheFocusAndEscapePressesItsCancelButton) {
    key("Down");
    key("Down");
    ASSERT_EQ(focused(), "Middle");
    Canvas* over = canvas("Dialog", 1);
    // The panel spans the full 1280 x 720 area, so the whole menu lies beneath it.
    auto* panel = widget("Panel", &over->object(), {0, 0}, {1280, 720});
    panel->object().addComponent<Image>();
    Button* yes = button("Yes", &panel->object(), {400, 300}, {150, 60});
    Button* no = button("No", &panel->object(), {700, 300}, {150, 60});
    no->defaultFocus = true;
    no->cancel = true;
    int cancelled = 0;
    no->addListener([&] { ++cancelled; });
    // The focus moves to the dialog during a frame, not at the moment its widgets are created.
    engine.runFrames(1);
    EXPECT_EQ(focused(), "No") << "the covered column gives the focus up to the dialog's default";
    key("Left");
    EXPECT_EQ(focused(), "Yes");
    key("Up");
    EXPECT_EQ(focused(), "Yes") << "the buttons under the dialog cannot be reached";
    // The cancel button is pressed although Yes has the focus, so Escape does not depend on where
    // the focus is.
    key("Escape");
    EXPECT_EQ(cancelled, 1);
    // The dialog is only hidden, and the focus then starts afresh at Top instead of returning to
    // Middle.
    over->object().setActive(false);
    engine.runFrames(1);
    EXPECT_EQ(focused(), "Top") << "the dialog closed: the focus lands on the menu again";
}

TEST_F(FocusMenu, ThePointerEndsKeyboardModeAndUnnavigableWidgetsAreSkipped) {
    // The second Down would otherwise stop here on its way from Top to Bottom.
    middle->navigable = false;
    key("Down");
    key("Down");
    EXPECT_EQ(focused(), "Bottom");
    // No widget lies at (10, 10), so the press itself ends keyboard mode, not a click on
    // something.
    engine.input().setPointer({10, 10}, true);
    engine.runFrames(1);
    engine.input().setPointer({10, 10}, false);
    engine.runFrames(1);
    EXPECT_EQ(focused(), "");
    EXPECT_FALSE(bottom->focused());
}

}  // namespace
