/*
 * Drives a scroll bar between equally spaced slides and styles each slide by its distance from the
 * centred one. start() derives the step between slides, which NextButton and PreviousButton then
 * add to or take from the target k. update() snaps k, restyles the slides from the bar's value and
 * pulls the bar toward k after a button press, until ContentDrag gives the lead back to the bar.
 * The centred slide goes into GameState's levels, from which start() and onEnable() find the
 * opening slide.
 */
#include "game/frontend/SliderMenu.h"

#include <algorithm>
#include <cmath>

#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/WidgetRect.h"

namespace game {

namespace {

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }

// Moves the x and y scale toward target; the z scale becomes 0.
void scaleToward(furrow::SceneObject& slide, float target, float factor) {
    const glm::vec3 s = slide.localScale();
    // Covers a share of the remaining gap: from 0.8 toward 1 with factor 0.5 gives 0.9, then 0.95.
    slide.setLocalScale({s.x + (target - s.x) * factor, s.y + (target - s.y) * factor, 0.0f});
}

void setDepth(furrow::SceneObject& slide, float z) {
    const glm::vec3 p = slide.localPosition();
    slide.setLocalPosition({p.x, p.y, z});
}

}  // namespace

void SliderMenu::bind(furrow::Binder<SliderMenu>& b) {
    b.field("Enable_Show_ScrollBar", &SliderMenu::Enable_Show_ScrollBar)
     .field("IsLevelPanel", &SliderMenu::IsLevelPanel)
     .field("HorizontalScrollBar", &SliderMenu::HorizontalScrollBar)
     .field("k", &SliderMenu::k)
     .field("ButtonClicked", &SliderMenu::ButtonClicked)
     .field("ScrollContent", &SliderMenu::ScrollContent)
     .field("LevelThumbnails", &SliderMenu::LevelThumbnails)
     .field("LevelBlurs", &SliderMenu::LevelBlurs)
     .field("Element_Width", &SliderMenu::Element_Width)
     .field("Element_Height", &SliderMenu::Element_Height)
     .field("Element_Margin", &SliderMenu::Element_Margin)
     .field("Element_Scale", &SliderMenu::Element_Scale)
     .field("Transition_In", &SliderMenu::Transition_In)
     .field("Transition_Out", &SliderMenu::Transition_Out)
     .field("DesktopPlatform", &SliderMenu::DesktopPlatform)
     .field("n", &SliderMenu::n)
     .field("ScrollSteps", &SliderMenu::ScrollSteps)
     .field("SlidesNamePrefix", &SliderMenu::SlidesNamePrefix)
     .field("PreviousSlideColor", &SliderMenu::PreviousSlideColor)
     .field("ActiveSlideColor", &SliderMenu::ActiveSlideColor)
     .field("NextSlideColor", &SliderMenu::NextSlideColor)
     .field("ShowButtons", &SliderMenu::ShowButtons)
     .field("SlidesInView", &SliderMenu::SlidesInView)
     .method("NextButton", &SliderMenu::NextButton)
     .method("PreviousButton", &SliderMenu::PreviousButton)
     .method("ContentDrag", &SliderMenu::ContentDrag);
}

void SliderMenu::start() {
    if (object().name() == kCarSelectionName) IsLevelPanel = false;
    const int count = static_cast<int>(LevelThumbnails.size());
    if (IsLevelPanel) {
        for (auto& slide : LevelThumbnails)
            if (auto* rect = slide ? furrow::ui::findWidgetRect(*slide) : nullptr) rect->sizeDelta = {Element_Width, Element_Height};
    } else {
        Element_Width = 150.0f;
        Element_Height = 200.0f;
        Element_Margin = 0.0f;
        Element_Scale = 1.0f;
        for (int i = 0; i < count; ++i) {
            furrow::SceneObject* slide = arrays_.at(*this, "LevelThumbnails", LevelThumbnails, i);
            if (!slide) continue;
            // With width 150 and margin 0 the centres are 225, 375, 525: one slide width apart,
            // with an empty slot before the first. The two extra widths in the content size below
            // make room for that slot and one after the last.
            const float x = (Element_Width / 2.0f + Element_Margin) * static_cast<float>(2 * i + 3);
            if (auto* rect = furrow::ui::findWidgetRect(*slide)) {
                rect->sizeDelta = {Element_Width, Element_Height};
                rect->setLocalPosition({x, 0.0f});
            }
            slide->setLocalPosition({x, 0.0f, 10.0f});
        }
        if (auto* content = ScrollContent.get())
            content->sizeDelta = {(Element_Width + 2.0f * Element_Margin) * static_cast<float>(count + 2), Element_Height};
    }
    n = static_cast<float>(count - 1);
    // One slide has no neighbour to step to; a step of 0 keeps every target on it.
    ScrollSteps = n > 0.0f ? 1.0f / n : 0.0f;
    // Each call adds one step, so from k = 0 with 5 slides (step 0.25) a level of 2 gives k = 0.5.
    // ScrollSteps must be set by now, and levels must be read before update() rewrites it from the
    // bar.
    for (int i = 0; i < GameState::get().levels; ++i) NextButton();
    started_ = true;
}

void SliderMenu::onEnable() {
    // Before start() has run there is no step to glide by; start() makes the first glide itself.
    if (!started_) return;
    // Without the reset the steps would add to the old target and overshoot.
    k = 0.0f;
    for (int i = 0; i < GameState::get().levels; ++i) NextButton();
}

int SliderMenu::slideAt(float v) const {
    const int count = static_cast<int>(LevelThumbnails.size());
    if (count == 0) return -1;
    if (count == 1) return 0;
    const float s = ScrollSteps;
    for (int i = 0; i < count; ++i) {
        // With 5 slides the step is 0.25 and slide 1 owns 0.125 < v <= 0.375, so a value on a
        // border goes to the earlier slide. Slide 0 starts at -0.125, which lets it hold 0.
        const float low = s * (static_cast<float>(i) - 0.5f);
        const float high = clamp01(s * (static_cast<float>(i) + 0.5f));
        if (low < v && v <= high) return i;
    }
    // Below every band (a value under 0 cannot come from the bar): the first slide.
    return v <= 0.0f ? 0 : count - 1;
}

float SliderMenu::snapped(float v) const {
    const int i = slideAt(v);
    // Goes a tenth of the way to the slide's centre: 0.3 with a step of 0.25 becomes 0.295.
    return i < 0 ? v : lerp(v, ScrollSteps * static_cast<float>(i), kSnap);
}

void SliderMenu::update() {
    furrow::ui::ScrollBar* bar = HorizontalScrollBar.get();
    if (bar) bar->object().setActive(Enable_Show_ScrollBar);
    if (LevelThumbnails.empty()) return;

    // The settle after a drag. While a button glide runs it would hold the bar short of
    // k (the two pulls balance between slides); the glide ends on a slide anyway, as k
    // itself is snapped.
    if (bar && !DesktopPlatform && !ButtonClicked && furrow::engine().input().touchCount() == 0)
        bar->setValue(snapped(bar->value()));
    k = snapped(k);

    if (bar) {
        // Follows the bar, not k, so levels changes along the way as a glide passes over the
        // slides between.
        const int centred = slideAt(bar->value());
        for (int i = 0; i < static_cast<int>(LevelThumbnails.size()); ++i) lookOf(i, centred);
    }

    // ButtonClicked stays set after the glide arrives, so the bar is held at k until ContentDrag
    // clears it.
    if (ButtonClicked && bar) bar->setValue(lerp(bar->value(), k, kGlide));
}

void SliderMenu::lookOf(int i, int centred) {
    furrow::SceneObject* slide = arrays_.at(*this, "LevelThumbnails", LevelThumbnails, i);
    if (!slide) return;
    const int d = std::abs(i - centred);
    auto* button = slide->getComponent<furrow::ui::Button>();
    furrow::SceneObject* blur = arrays_.at(*this, "LevelBlurs", LevelBlurs, i);
    if (d == 0) {
        GameState::get().levels = centred;
        if (button) button->interactable = true;
        setDepth(*slide, kCentredZ);
        scaleToward(*slide, Element_Scale, clamp01(Transition_In));
        slide->setAsLastSibling();
        if (blur) blur->setActive(false);
        return;
    }
    scaleToward(*slide, d == 1 ? kNearScale : kFarScale, clamp01(Transition_Out));
    setDepth(*slide, 0.0f);
    if (button) button->interactable = false;
    if (blur) blur->setActive(true);
}

void SliderMenu::NextButton() {
    furrow::log::debug("leveling:", GameState::get().levels);
    k = clamp01(k + ScrollSteps);
    ButtonClicked = true;
}

void SliderMenu::PreviousButton() {
    k = clamp01(k - ScrollSteps);
    ButtonClicked = true;
}

void SliderMenu::ContentDrag() {
    ButtonClicked = false;
    // Taking over the dragged position makes the next button press step from there, not from the
    // last button target.
    if (auto* bar = HorizontalScrollBar.get()) k = clamp01(bar->value());
}

}  // namespace game
