// A behaviour the kill test's driver script calls to win levels and buy vehicles
// through the game's own progress rules, one bound call per committed write.
#include "game/core/Progress.h"
#include "game/core/SettingsKeys.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"

#include "ProgressProbe.h"

namespace hardening {

void ProgressProbe::bind(furrow::Binder<ProgressProbe>& b) {
    b.method("Win", &ProgressProbe::Win).method("Buy", &ProgressProbe::Buy);
}

void ProgressProbe::Win(int level) {
    game::progress::recordWin(furrow::engine().settings(), level, rewardFor(level));
}

void ProgressProbe::Buy(int vehicle) {
    game::progress::buy(furrow::engine().settings(), game::keys::vehicleOwned(vehicle), priceOf(vehicle));
}

}  // namespace hardening

FURROW_COMPONENT(hardening::ProgressProbe)
