#pragma once
// The ad stand-ins made visible: a shown full-screen ad covers the screen with a panel
// and a close button until the player clicks it (which closes the ad on its network);
// visible banners are strips at their positions. While a full-screen ad shows, the
// pointer goes to the overlay only, as it would on a phone.
//
// Networks and banners are registered by whoever creates them and must outlive the
// registration (or be removed with forget()).
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "platform/window/Painter2D.h"

namespace furrow {
class AdNetwork;
class VideoAdNetwork;
class BannerSlot;
}  // namespace furrow

namespace furrow::window {

class AdOverlay {
public:
    void watch(AdNetwork& network);
    void watch(VideoAdNetwork& network);
    void watchBanner(std::weak_ptr<BannerSlot> banner);
    void forget(const void* network);

    bool fullScreenShowing() const;
    // The close button of the shown ad, in pixels (origin bottom-left).
    PixelRect closeButton(glm::vec2 screen) const;
    // A pointer press and release at point; true when the overlay took it.
    bool click(glm::vec2 point, glm::vec2 screen);
    void paint(Painter2D& painter, glm::vec2 screen);

private:
    std::vector<AdNetwork*> networks_;
    std::vector<VideoAdNetwork*> videos_;
    std::vector<std::weak_ptr<BannerSlot>> banners_;
};

}  // namespace furrow::window
