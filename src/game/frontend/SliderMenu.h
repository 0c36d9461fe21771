#pragma once
// A horizontal snapping slide menu. The scroll bar's value (0..1) is the position;
// slide i owns the values v with S(i - 0.5) < v <= clamp(S(i + 0.5), 0, 1), where S
// (ScrollSteps) is the distance between neighbouring slides. The slide whose band
// holds the value is centred: enlarged, in front, pressable, without blur; it is
// written to Level_Manager::levels every frame, so the last slide centred before the
// scene changes is the level the next scenes use. At start the menu glides to the
// slide of the current levels.
//
// Without a finger on the screen and outside a button glide, the bar settles on the
// nearest slide (not on desktop). Blends are per frame (old + (target - old) x factor), so the effects follow the
// frame rate. A menu of one slide keeps it centred (S is 0 then) and a menu without
// slides only shows or hides its scroll bar.
#include <string>
#include <vector>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {
class ScrollBar;
class WidgetRect;
}  // namespace furrow::ui

namespace game {

class SliderMenu : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "SliderMenu";
    static void bind(furrow::Binder<SliderMenu>& b);

    // The object name whose menu always lays out fixed 150 x 200 slides.
    static constexpr const char* kCarSelectionName = "CarSelectionScrollScript";
    static constexpr float kSnap = 0.1f;        // per frame, toward a slide's centre
    static constexpr float kGlide = 0.08f;      // per frame, toward k
    static constexpr float kNearScale = 0.95f;  // the centred slide's neighbours
    static constexpr float kFarScale = 0.8f;
    static constexpr float kCentredZ = -10.0f;

    bool Enable_Show_ScrollBar = false;
    bool IsLevelPanel = false;
    furrow::Ref<furrow::ui::ScrollBar> HorizontalScrollBar;
    float k = 0.0f;   // target value of the previous and next buttons
    bool ButtonClicked = false;
    furrow::Ref<furrow::ui::WidgetRect> ScrollContent;
    std::vector<furrow::Ref<furrow::SceneObject>> LevelThumbnails;   // each with a WidgetRect and a Button
    std::vector<furrow::Ref<furrow::SceneObject>> LevelBlurs;        // one per slide
    float Element_Width = 0.0f;
    float Element_Height = 0.0f;
    float Element_Margin = 0.0f;   // on each side of a slide
    float Element_Scale = 1.0f;
    float Transition_In = 0.0f;    // per frame, clamped to 0..1
    float Transition_Out = 0.0f;
    bool DesktopPlatform = false;  // true: the value is never snapped
    float n = 0.0f;                // slides - 1
    float ScrollSteps = 0.0f;
    // Scene configuration no operation reads.
    std::string SlidesNamePrefix = "Button 0";
    furrow::Color PreviousSlideColor;
    furrow::Color ActiveSlideColor;
    furrow::Color NextSlideColor;
    bool ShowButtons = false;
    int SlidesInView = 0;

    void start() override;
    // Shown again after its start (the list reopened): glides to the slide of the
    // current levels, as at start-up.
    void onEnable() override;
    void update() override;

    void NextButton();
    void PreviousButton();
    void ContentDrag();

    // The slide whose band holds v, or -1 when there are no slides.
    int slideAt(float v) const;

private:
    float snapped(float v) const;
    void lookOf(int i, int centred);

    SceneArrays arrays_;
    bool started_ = false;
};

}  // namespace game
