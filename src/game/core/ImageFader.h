#pragma once
// The full-screen fader of level transitions. Each fade shows the image and
// cross-fades the animator's first layer into a fade state over a tenth of the state
// being left; the states and their clips are scene data.
#include "platform/anim/StateAnimator.h"
#include "platform/runtime/Engine.h"
#include "platform/ui/Image.h"

namespace game {

class ImageFader : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ImageFader";
    static void bind(furrow::Binder<ImageFader>& b);

    furrow::Ref<furrow::StateAnimator> anim;
    furrow::Ref<furrow::ui::Image> img;

    void StartFadeIn();
    void StartFadeOut();
    void StartFadeIn_Out();
    // The level manager's names for the same three fades.
    void FadeIn() { StartFadeIn(); }
    void FadeOut() { StartFadeOut(); }
    void FadeInOut() { StartFadeIn_Out(); }

private:
    void fadeInto(const char* state);
};

}  // namespace game
