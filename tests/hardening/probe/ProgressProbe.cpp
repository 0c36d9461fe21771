// A behaviour the kill test's driver script calls to win levels, buy vehicles and
// change and sell on the open farm through the game's own progress and farm save
// rules, one bound call per committed write.
#include "game/core/Progress.h"
#include "game/core/SettingsKeys.h"
#include "game/levels/FarmSave.h"
#include "platform/runtime/Engine.h"
#include "platform/store/SettingsStore.h"

#include "ProgressProbe.h"

namespace hardening {

void ProgressProbe::bind(furrow::Binder<ProgressProbe>& b) {
    b.method("Win", &ProgressProbe::Win)
     .method("Buy", &ProgressProbe::Buy)
     .method("FarmStage", &ProgressProbe::FarmStage)
     .method("FarmSale", &ProgressProbe::FarmSale);
}

void ProgressProbe::Win(int level) {
    game::progress::recordWin(furrow::engine().settings(), level, rewardFor(level));
}

void ProgressProbe::Buy(int vehicle) {
    game::progress::buy(furrow::engine().settings(), game::keys::vehicleOwned(vehicle), priceOf(vehicle));
}

void ProgressProbe::FarmStage(int n) {
    game::farmsave::FieldState state{static_cast<game::CropStatus>(stageOf(n)), {}};
    for (char c : tilesOf(n)) state.worked.push_back(c == '1');
    game::farmsave::recordStage(furrow::engine().settings(), 1, state, n * 10, n);
}

void ProgressProbe::FarmSale(int units) { game::farmsave::recordSale(furrow::engine().settings(), units, farmPrice); }

}  // namespace hardening
