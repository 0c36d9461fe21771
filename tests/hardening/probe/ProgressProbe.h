#pragma once
// Win(level) pays rewardFor(level) and unlocks the next level in one transaction;
// Buy(vehicle) spends priceOf(vehicle) on it in one transaction, when affordable.
#include "platform/runtime/Engine.h"

namespace hardening {

class ProgressProbe : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ProgressProbe";
    static void bind(furrow::Binder<ProgressProbe>& b);

    static constexpr int rewardFor(int level) { return 250 + 50 * level; }
    static constexpr int priceOf(int vehicle) { return 400 + 150 * vehicle; }

    void Win(int level);
    void Buy(int vehicle);
};

}  // namespace hardening
