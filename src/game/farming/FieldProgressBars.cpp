/*
 * Keeps one offer per kind of work in the shared GameState: an owner and a function that reads its
 * slider. Callers ask for the bar each time and get null when either is absent.
 */
#include "game/farming/FieldProgressBars.h"

#include "game/core/GameState.h"

namespace game {

namespace {
GameState::BarOffer& offerOf(FieldProgressBars::Work work) {
    return GameState::get().barOffers.at(static_cast<std::size_t>(work));
}
}  // namespace

void FieldProgressBars::offer(Work work, furrow::Component& owner, Read read) {
    // A later offer for the same work replaces the earlier one.
    offerOf(work) = GameState::BarOffer{furrow::Ref<furrow::Component>(&owner), read};
}

void FieldProgressBars::withdraw(Work work, const furrow::Component& owner) {
    GameState::BarOffer& o = offerOf(work);
    if (o.owner.get() == &owner) o = GameState::BarOffer{};
}

furrow::ui::Slider* FieldProgressBars::bar(Work work) {
    const GameState::BarOffer& o = offerOf(work);
    furrow::Component* owner = o.owner.get();
    return owner && o.read ? o.read(*owner) : nullptr;
}

}  // namespace game
