#pragma once
// The field progress bar that a working machine shows belongs to the running level
// script, which builds on farming: the script offers its bar in start(), beside the
// line that sets its instance, and withdraws it in onDestroy(). A kind of work with
// no bar offered, or whose offering script is gone, shows nothing.
#include "game/core/GameState.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace furrow::ui {
class Slider;
}

namespace game {

class FieldProgressBars {
public:
    enum class Work { WheatHarvest, CornHarvest, FieldWork };
    // Reads the owner's bar when a machine works a tile, so the owner's field decides.
    using Read = GameState::BarOffer::Read;

    static void offer(Work work, furrow::Component& owner, Read read);
    // Only the owner that made the offer withdraws it: a newer script's offer stays.
    static void withdraw(Work work, const furrow::Component& owner);
    static furrow::ui::Slider* bar(Work work);
};

}  // namespace game
