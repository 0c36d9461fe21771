/*
 * Starts the three fades through fadeInto, which enables the image and cross-fades the animator to
 * a state given by name. Nothing here disables the image again, not even after a fade out.
 */
#include "game/core/ImageFader.h"

namespace game {

namespace {
constexpr float kTransition = 0.1f;   // normalised to the state being left
constexpr int kLayer = 0;
}  // namespace

void ImageFader::bind(furrow::Binder<ImageFader>& b) {
    b.field("anim", &ImageFader::anim)
     .field("img", &ImageFader::img)
     .method("StartFadeIn", &ImageFader::StartFadeIn)
     .method("StartFadeOut", &ImageFader::StartFadeOut)
     .method("StartFadeIn_Out", &ImageFader::StartFadeIn_Out)
     .method("FadeIn", &ImageFader::FadeIn)
     .method("FadeOut", &ImageFader::FadeOut)
     .method("FadeInOut", &ImageFader::FadeInOut);
}

void ImageFader::fadeInto(const char* state) {
    // Image and animator are handled separately, so with one reference empty the other still does
    // its part.
    if (auto* i = img.get()) i->setEnabled(true);
    if (auto* a = anim.get()) a->crossFade(state, kTransition, kLayer);
}

void ImageFader::StartFadeIn() { fadeInto("FadeIn"); }

void ImageFader::StartFadeOut() { fadeInto("FadeOut"); }

// The dotted name keeps this state apart from the plain "FadeIn" that StartFadeIn uses.
void ImageFader::StartFadeIn_Out() { fadeInto("FadeInOut.FadeIn"); }

}  // namespace game
