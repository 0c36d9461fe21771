#pragma once
// A cross-promotion icon: shows one of Icons, advancing every 2.5 seconds of scaled
// time, and opens the link of the icon shown when pressed, only while the network is
// reachable. Without a network at start the icon hides itself (the rotation still
// runs).
//
// The icon shown is the settings key "IconNum", shared by every such icon on every
// screen, so two icons on one screen each advance it and skip what the other showed.
// A stored value outside Icons (another icon had more entries, or the list was
// shortened) starts again from icon 0.
//
// IconURLs entries are keys of config/links.json, in the order of Icons; the links
// they name are read once, at start.
#include <string>
#include <vector>

#include "game/frontend/SceneArrays.h"
#include "platform/runtime/Engine.h"

namespace game {

class CrossPromo : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "CrossPromo";
    static void bind(furrow::Binder<CrossPromo>& b);

    static constexpr float kInterval = 2.5f;   // scaled seconds per icon

    std::vector<std::string> Icons;      // sprite asset paths
    std::vector<std::string> IconURLs;   // link keys, one per icon
    int TotalIcons = 0;                  // set at start
    std::string LinkToOpen;              // link of the icon shown

    void start() override;

    void ChangeIcon();
    void OpenCrossPromoLink();

private:
    void showIcon(int i);

    std::vector<std::string> links_;   // IconURLs resolved, same order
    SceneArrays arrays_;
};

}  // namespace game
