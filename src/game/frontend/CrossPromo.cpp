/*
 * Rotates through a list of icons on a repeating timer and keeps the link of the current one ready
 * for a press. The position lives in the settings rather than in a member, so ChangeIcon reads it
 * afresh each time, steps it and stores it before showIcon applies it.
 */
#include "game/frontend/CrossPromo.h"

#include "game/core/ExternalLinks.h"
#include "game/core/SettingsKeys.h"
#include "platform/net/Reachability.h"
#include "platform/store/SettingsStore.h"
#include "platform/system/AppControl.h"
#include "platform/ui/Image.h"

namespace game {

void CrossPromo::bind(furrow::Binder<CrossPromo>& b) {
    b.field("Icons", &CrossPromo::Icons)
     .field("IconURLs", &CrossPromo::IconURLs)
     .field("TotalIcons", &CrossPromo::TotalIcons)
     .field("LinkToOpen", &CrossPromo::LinkToOpen)
     .method("ChangeIcon", &CrossPromo::ChangeIcon)
     .method("OpenCrossPromoLink", &CrossPromo::OpenCrossPromoLink);
}

void CrossPromo::start() {
    // Hiding does not end the method: the links, the index and the timer are still set up below.
    if (!furrow::reachability().isReachable()) object().setActive(false);
    TotalIcons = static_cast<int>(Icons.size());
    links_.clear();
    // An entry is the link itself (an http or https address) or a key of the links file.
    for (const auto& entry : IconURLs)
        links_.push_back(links::isWebAddress(entry) ? entry : links::configured(entry).value_or(std::string()));

    int i = furrow::engine().settings().getInt(keys::IconNum);
    if (i < 0 || i >= TotalIcons) {
        i = 0;
        furrow::engine().settings().setInt(keys::IconNum, i);
    }
    showIcon(i);
    callLater("ChangeIcon", kInterval);
}

void CrossPromo::ChangeIcon() {
    int i = furrow::engine().settings().getInt(keys::IconNum);
    // With three icons the index goes 0, 1, 2, 0. A stored value out of range, or an empty list,
    // gives 0.
    i = i >= 0 && i < TotalIcons - 1 ? i + 1 : 0;
    furrow::engine().settings().setInt(keys::IconNum, i);
    showIcon(i);
    // Each change arms the next one, which keeps the rotation going.
    callLater("ChangeIcon", kInterval);
}

void CrossPromo::showIcon(int i) {
    if (const std::string* sprite = arrays_.value(*this, "Icons", Icons, i)) {
        if (auto* image = object().getComponent<furrow::ui::Image>()) image->sprite = *sprite;
    }
    const std::string* link = arrays_.value(*this, "IconURLs", links_, i);
    // Cleared when there is no link, so a press cannot open the previous icon's.
    LinkToOpen = link ? *link : std::string();
}

void CrossPromo::OpenCrossPromoLink() {
    if (!furrow::reachability().isReachable() || LinkToOpen.empty()) return;
    links::appControl().openUrl(LinkToOpen);
}

}  // namespace game
