// The slide menu on a row of thumbnails built in code: bands, snapping, the glide to
// the current level, the looks of the centred slide and its neighbours, the fixed
// layout of the car-selection menu and a menu of one slide.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/GameState.h"
#include "game/frontend/SliderMenu.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WidgetRect.h"
#include "game/frontend/FrontendFixture.h"

namespace game::test {
namespace {

using furrow::SceneObject;

// Each test builds its own menu with menu(), adjusts fields, the bar or GameState's level while it
// is inactive, and starts it with begin(). From then on the bar's value, the target k and the
// level number are checked against each other.
class SlideMenuTest : public FrontendTest {
protected:
    // An inactive menu of `slides` thumbnails, each 100 x 120 with a button and a blur.
    SliderMenu* menu(int slides, const std::string& name = "Level Menu") {
        // The name matters: the menu recognises the car selection by it and replaces the settings
        // made below.
        auto* o = make(name, nullptr, false);
        auto* m = o->addComponent<SliderMenu>();
        m->HorizontalScrollBar = with<furrow::ui::ScrollBar>("Scroll Bar", o);
        auto* content = make("Content", o);
        m->ScrollContent = content->addComponent<furrow::ui::WidgetRect>();
        for (int i = 0; i < slides; ++i) {
            auto* slide = make("Slide " + std::to_string(i), content);
            slide->addComponent<furrow::ui::WidgetRect>();
            slide->addComponent<furrow::ui::Button>();
            m->LevelThumbnails.push_back(slide);
            m->LevelBlurs.push_back(make("Blur", slide));
        }
        m->IsLevelPanel = true;
        m->Element_Width = 100.0f;
        m->Element_Height = 120.0f;
        m->Element_Scale = 1.2f;
        m->Transition_In = 0.2f;
        m->Transition_Out = 0.2f;
        return m;
    }
    void begin(SliderMenu* m) {
        m->object().setActive(true);
        engine.runFrames(1);
    }
    static float value(SliderMenu* m) { return m->HorizontalScrollBar.get()->value(); }
    static SceneObject* slide(SliderMenu* m, int i) { return m->LevelThumbnails[static_cast<std::size_t>(i)].get(); }
};

TEST_F(SlideMenuTest, FiveSlidesOwnTheirBandsAndTheMenuGlidesToTheCurrentLevel) {
    GameState::get().levels = 3;
    SliderMenu* m = menu(5);
    begin(m);
    // Five slides leave four gaps, so a step is 1 / 4 = 0.25 and level 3 lies at 3 * 0.25 = 0.75.
    EXPECT_FLOAT_EQ(m->ScrollSteps, 0.25f);
    EXPECT_FLOAT_EQ(m->k, 0.75f);
    struct Band { float v; int slide; };
    // The borders lie halfway between two slides and belong to the lower one: 0.125 is still slide
    // 0, 0.126 is slide 1. The outer slides have half a band each, and 0.6 falls to slide 2,
    // between 0.375 and 0.625.
    for (Band b : {Band{0.0f, 0}, Band{0.125f, 0}, Band{0.126f, 1}, Band{0.375f, 1}, Band{0.376f, 2}, Band{0.6f, 2},
                   Band{0.625f, 2}, Band{0.626f, 3}, Band{0.875f, 3}, Band{0.876f, 4}, Band{1.0f, 4}})
        EXPECT_EQ(m->slideAt(b.v), b.slide) << b.v;

    // On a touch screen too: the settle toward a slide does not hold the glide short.
    engine.runSeconds(3.0);
    EXPECT_NEAR(value(m), 0.75f, 1e-3f);
    EXPECT_EQ(GameState::get().levels, 3);
}

TEST_F(SlideMenuTest, TheButtonsStopAtTheEndsAndADragTakesOverTheTarget) {
    GameState::get().levels = 0;
    SliderMenu* m = menu(5);
    begin(m);
    m->PreviousButton();
    EXPECT_FLOAT_EQ(m->k, 0.0f);
    // Four presses reach 1.0; the other two must not push the target past the end.
    for (int i = 0; i < 6; ++i) m->NextButton();
    EXPECT_FLOAT_EQ(m->k, 1.0f);
    EXPECT_TRUE(m->ButtonClicked);

    // A drag sets the bar first and then reports it. ContentDrag takes the bar's value as the new
    // target and drops the button's glide, which would otherwise pull the bar back toward 1.0.
    m->HorizontalScrollBar.get()->setValue(0.3f);
    m->ContentDrag();
    EXPECT_FALSE(m->ButtonClicked);
    EXPECT_FLOAT_EQ(m->k, 0.3f);
    engine.runSeconds(3.0);
    EXPECT_NEAR(value(m), 0.25f, 1e-3f) << "released, the bar settles on the nearest slide";
    EXPECT_NEAR(m->k, 0.25f, 1e-3f);
    EXPECT_EQ(GameState::get().levels, 1);

    engine.input().setTouchCount(1);   // a finger on the screen holds the bar where it is
    // Without the finger the bar would settle from 0.6 to slide 2 at 0.5.
    m->HorizontalScrollBar.get()->setValue(0.6f);
    engine.runFrames(30);
    EXPECT_FLOAT_EQ(value(m), 0.6f);
    engine.input().setTouchCount(0);
}

TEST_F(SlideMenuTest, TheCentredSlideGrowsInFrontAndItsNeighboursShrink) {
    GameState::get().levels = 0;
    SliderMenu* m = menu(5);
    m->DesktopPlatform = true;   // no snapping: the bar stays at 0.6
    m->HorizontalScrollBar.get()->setValue(0.6f);
    begin(m);
    EXPECT_EQ(GameState::get().levels, 2);
    // Each frame covers a fifth of the way from the current scale to the goal. The goals are 1.2
    // for the centre, 0.95 beside it and 0.8 further out: 1 + 0.2 * 0.2 = 1.04, 1 - 0.2 * 0.05 =
    // 0.99 and 1 - 0.2 * 0.2 = 0.96.
    const float expected[] = {0.96f, 0.99f, 1.04f, 0.99f, 0.96f};   // one step of 0.2 from 1
    for (int i = 0; i < 5; ++i) {
        SceneObject* s = slide(m, i);
        EXPECT_NEAR(s->localScale().x, expected[i], 1e-5f) << i;
        EXPECT_NEAR(s->localScale().y, expected[i], 1e-5f) << i;
        EXPECT_FLOAT_EQ(s->localScale().z, 0.0f);
        EXPECT_FLOAT_EQ(s->localPosition().z, i == 2 ? -10.0f : 0.0f);
        EXPECT_EQ(s->getComponent<furrow::ui::Button>()->interactable, i == 2);
        EXPECT_EQ(m->LevelBlurs[i].get()->activeSelf(), i != 2);
    }
    // The last child is drawn last, so the centred slide is moved to the end of its parent's list.
    // The test therefore finds slides through LevelThumbnails, whose order stays.
    EXPECT_EQ(slide(m, 2)->parent()->children().back(), slide(m, 2)) << "drawn in front";
    engine.runSeconds(2.0);
    EXPECT_NEAR(slide(m, 2)->localScale().x, 1.2f, 1e-4f);
    EXPECT_NEAR(slide(m, 0)->localScale().x, 0.8f, 1e-4f);
    EXPECT_NEAR(slide(m, 3)->localScale().x, 0.95f, 1e-4f);
    EXPECT_EQ(furrow::ui::findWidgetRect(*slide(m, 1))->sizeDelta, glm::vec2(100.0f, 120.0f));
}

TEST_F(SlideMenuTest, TheCarSelectionMenuAlwaysLaysOutFixedSlides) {
    // The helper sets IsLevelPanel to true and the scale to 1.2; the checks below show that this
    // name overrides both.
    SliderMenu* m = menu(5, SliderMenu::kCarSelectionName);
    GameState::get().levels = 0;
    begin(m);
    EXPECT_FALSE(m->IsLevelPanel);
    EXPECT_FLOAT_EQ(m->Element_Scale, 1.0f);
    for (int i = 0; i < 5; ++i) {
        auto* rect = furrow::ui::findWidgetRect(*slide(m, i));
        EXPECT_EQ(rect->sizeDelta, glm::vec2(150.0f, 200.0f));
        // The slides stand one width of 150 apart, at 225, 375, 525, 675 and 825. The content is
        // 1050 wide, which is seven widths: the five slides and two more for the margins.
        EXPECT_FLOAT_EQ(rect->localPosition().x, 225.0f + 150.0f * static_cast<float>(i)) << i;
    }
    EXPECT_EQ(m->ScrollContent.get()->sizeDelta, glm::vec2(1050.0f, 200.0f));
}

TEST_F(SlideMenuTest, ASingleSlideStaysCentredWithoutDividingByZero) {
    // Level 8 does not exist in a menu of one slide and has to come out as 0. One slide also
    // leaves no gap, so the step of 1 / (slides - 1) would divide by zero; a target that is not
    // finite would spread to the bar.
    GameState::get().levels = 8;
    SliderMenu* m = menu(1);
    begin(m);
    m->NextButton();
    engine.runSeconds(1.0);
    EXPECT_TRUE(std::isfinite(m->ScrollSteps));
    EXPECT_FLOAT_EQ(m->k, 0.0f);
    EXPECT_FLOAT_EQ(value(m), 0.0f);
    EXPECT_EQ(GameState::get().levels, 0);
    EXPECT_TRUE(slide(m, 0)->getComponent<furrow::ui::Button>()->interactable);
    EXPECT_NEAR(slide(m, 0)->localScale().x, 1.2f, 1e-4f);
}

}  // namespace
}  // namespace game::test
