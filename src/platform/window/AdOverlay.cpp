/*
 * Draws banners and a full-screen ad panel, and routes clicks while such an ad is up. Networks are
 * held as plain pointers and banners as weak ones, and their state is asked for afresh on each
 * call, so the overlay keeps no showing flag of its own. Both click and paint take the button from
 * closeButton, which keeps the drawn and clickable areas the same for a given screen size.
 */
#include "platform/window/AdOverlay.h"

#include <algorithm>

#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/VideoAdNetwork.h"

namespace furrow::window {

namespace {
// Screen pixels per density-independent pixel: a 720-pixel-high screen counts 1.
float dpScale(glm::vec2 screen) { return std::max(1.0f, std::min(screen.x, screen.y) / 720.0f); }
}  // namespace

void AdOverlay::watch(AdNetwork& n) {
    if (std::find(networks_.begin(), networks_.end(), &n) == networks_.end()) networks_.push_back(&n);
}
void AdOverlay::watch(VideoAdNetwork& n) {
    if (std::find(videos_.begin(), videos_.end(), &n) == videos_.end()) videos_.push_back(&n);
}
void AdOverlay::watchBanner(std::weak_ptr<BannerSlot> banner) { banners_.push_back(std::move(banner)); }

// The address is only compared, in both lists, so the caller need not say which kind of network it
// is.
void AdOverlay::forget(const void* network) {
    std::erase_if(networks_, [&](auto* n) { return n == network; });
    std::erase_if(videos_, [&](auto* n) { return n == network; });
}

bool AdOverlay::fullScreenShowing() const {
    return std::any_of(networks_.begin(), networks_.end(), [](auto* n) { return n->isShowingFullScreen(); }) ||
           std::any_of(videos_.begin(), videos_.end(), [](auto* n) { return n->isShowing(); });
}

PixelRect AdOverlay::closeButton(glm::vec2 screen) const {
    // On a 1920 x 1080 screen the scale is 1.5, so the side is 84 and the margin 24: the button
    // spans (1812, 972) to (1896, 1056).
    float side = 56.0f * dpScale(screen);
    glm::vec2 topRight = screen - glm::vec2(16.0f * dpScale(screen));
    return {topRight - glm::vec2(side), topRight};
}

bool AdOverlay::click(glm::vec2 point, glm::vec2 screen) {
    if (!fullScreenShowing()) return false;
    PixelRect b = closeButton(screen);
    if (point.x >= b.min.x && point.x < b.max.x && point.y >= b.min.y && point.y < b.max.y) {
        // Closes every ad that is showing in either list; one left open would keep the overlay up.
        for (auto* n : networks_)
            if (n->isShowingFullScreen()) n->closeShownAd();
        for (auto* n : videos_)
            if (n->isShowing()) n->closeShownAd(VideoOutcome::Finished);
    }
    // A press that misses the button is still taken, so it does not reach the game behind the ad.
    return true;
}

void AdOverlay::paint(Painter2D& painter, glm::vec2 screen) {
    const float dp = dpScale(screen);
    // Expired and destroyed banners are dropped here, while hidden ones stay listed because they
    // may be shown again.
    std::erase_if(banners_, [](const auto& w) {
        auto b = w.lock();
        return !b || b->isDestroyed();
    });
    for (const auto& weak : banners_) {
        // Locked again because the sweep above released its references; this one keeps the banner
        // alive while it is drawn.
        auto b = weak.lock();
        if (!b || !b->isVisible()) continue;
        BannerSize s = b->size();
        // A negative width means the full screen width; other sizes are scaled from
        // density-independent pixels.
        glm::vec2 size{s.width < 0 ? screen.x : float(s.width) * dp, float(s.height) * dp};
        glm::vec2 at;   // bottom-left corner
        switch (b->position()) {
            case ScreenAnchor::Top: at = {(screen.x - size.x) * 0.5f, screen.y - size.y}; break;
            case ScreenAnchor::Bottom: at = {(screen.x - size.x) * 0.5f, 0.0f}; break;
            case ScreenAnchor::TopLeft: at = {0.0f, screen.y - size.y}; break;
            case ScreenAnchor::TopRight: at = {screen.x - size.x, screen.y - size.y}; break;
            case ScreenAnchor::BottomLeft: at = {0.0f, 0.0f}; break;
            case ScreenAnchor::BottomRight: at = {screen.x - size.x, 0.0f}; break;
            case ScreenAnchor::Center: at = (screen - size) * 0.5f; break;
        }
        PixelRect r{at, at + size};
        painter.rect(r, {0.96f, 0.80f, 0.20f, 1.0f});
        // The smaller dark rectangle over the yellow one leaves a border 2 dp wide.
        painter.rect({r.min + glm::vec2(2 * dp), r.max - glm::vec2(2 * dp)}, {0.20f, 0.20f, 0.24f, 1.0f});
        painter.text(r, "Test ad  " + b->unitId(), int(14 * dp), {1, 1, 1, 1}, HAlign::Center, VAlign::Middle);
    }
    // The full-screen ad is painted after the banners so that it covers them.
    if (!fullScreenShowing()) return;
    painter.rect({{0, 0}, screen}, {0.05f, 0.06f, 0.09f, 0.94f});
    // The panel fills the middle 60 percent of each axis.
    PixelRect panel{screen * 0.2f, screen * 0.8f};
    painter.rect(panel, {0.20f, 0.36f, 0.62f, 1.0f});
    painter.text(panel, "Test advertisement", int(40 * dp), {1, 1, 1, 1}, HAlign::Center, VAlign::Middle);
    PixelRect b = closeButton(screen);
    painter.rect(b, {0.92f, 0.92f, 0.92f, 1.0f});
    painter.text(b, "X", int(30 * dp), {0.1f, 0.1f, 0.1f, 1.0f}, HAlign::Center, VAlign::Middle);
}

}  // namespace furrow::window
