/*
 * Looks up the current level's objective and reward and writes them into two text widgets. The
 * static lookups turn an out-of-range index into nullopt, and update turns that into empty text
 * plus a warning.
 */
#include "game/core/MissionDescription.h"

#include "game/core/CoinText.h"
#include "game/core/ConstantField.h"
#include "game/core/GameState.h"
#include "game/core/Level_Manager.h"

namespace game {

void MissionDescription::bind(furrow::Binder<MissionDescription>& b) {
    b.field("ObjectiveTextFields", &MissionDescription::ObjectiveTextFields)
     .field("reward", &MissionDescription::reward);
    bindConstant(b, "Objective_Text", furrow::Json(Objective_Text));
    bindConstant(b, "rewards", furrow::Json(rewards));
}

std::optional<std::string> MissionDescription::objectiveFor(int level) {
    // The sign is tested first because the cast to size_t would turn -1 into a huge index.
    if (level < 0 || level >= static_cast<int>(Objective_Text.size())) return std::nullopt;
    return Objective_Text[static_cast<std::size_t>(level)];
}

std::optional<int> MissionDescription::rewardFor(int level) {
    if (level < 0 || level >= static_cast<int>(rewards.size())) return std::nullopt;
    return rewards[static_cast<std::size_t>(level)];
}

std::string MissionDescription::rewardLabel(int level) {
    auto coins = rewardFor(level);
    if (!coins) return {};
    return coinText(*coins);
}

void MissionDescription::update() {
    const int level = GameState::get().levels;
    const auto text = objectiveFor(level);
    // Both widgets are written before the range check, so a bad level clears the previous mission
    // instead of leaving it on screen.
    if (auto* t = ObjectiveTextFields.get()) t->text = text.value_or("");
    if (auto* t = reward.get()) t->text = rewardLabel(level);
    if (!text) {
        if (warnedLevel_ != level) {
            furrow::log::warn("MissionDescription on ", object().path(), ": Level_Manager.levels ", level,
                              " is outside Objective_Text and rewards (0 to ", Objective_Text.size() - 1,
                              "); no mission shown");
            warnedLevel_ = level;
        }
        return;
    }
    // A valid level forgets the reported index, so the sequence 30, 5, 30 warns twice.
    warnedLevel_.reset();
}

}  // namespace game
