#include "game/farming/FieldProgressBars.h"

namespace game {

std::array<FieldProgressBars::Offer, 3> FieldProgressBars::offers_{};

void FieldProgressBars::offer(Work work, furrow::Component& owner, Read read) {
    offers_[static_cast<std::size_t>(work)] = Offer{furrow::Ref<furrow::Component>(&owner), read};
}

void FieldProgressBars::withdraw(Work work, const furrow::Component& owner) {
    Offer& o = offers_[static_cast<std::size_t>(work)];
    if (o.owner.get() == &owner) o = Offer{};
}

furrow::ui::Slider* FieldProgressBars::bar(Work work) {
    const Offer& o = offers_[static_cast<std::size_t>(work)];
    furrow::Component* owner = o.owner.get();
    return owner && o.read ? o.read(*owner) : nullptr;
}

}  // namespace game
