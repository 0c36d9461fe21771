#pragma once
// Win(level) pays rewardFor(level) and unlocks the next level in one transaction;
// Buy(vehicle) spends priceOf(vehicle) on it in one transaction, when affordable;
// FarmStage(n) writes the open farm's field 1 as stage change n does (stageOf(n),
// tilesOf(n), grain n * 10, fuel n tenths) and FarmSale(units) sells units of grain at
// farmPrice, each through the farm's own save rules.
#include <string>

#include "platform/runtime/Engine.h"

namespace hardening {

class ProgressProbe : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "ProgressProbe";
    static void bind(furrow::Binder<ProgressProbe>& b);

    static constexpr int rewardFor(int level) { return 250 + 50 * level; }
    static constexpr int priceOf(int vehicle) { return 400 + 150 * vehicle; }
    static constexpr int farmPrice = 3;
    static constexpr int stageOf(int n) { return n % 7; }
    static std::string tilesOf(int n) {
        std::string s;
        for (int bit = 0; bit < 4; ++bit) s += (n >> bit) & 1 ? '1' : '0';
        return s;
    }

    void Win(int level);
    void Buy(int vehicle);
    void FarmStage(int n);
    void FarmSale(int units);
};

}  // namespace hardening
