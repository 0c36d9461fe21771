// The farming enums' names are the data contract with scene files: the names and
// values bound for scene data are exactly the contract's, and the enumerators carry them.
#include <gtest/gtest.h>

#include "game/farming/CropStatus.h"
#include "game/farming/FarmType.h"
#include "game/farming/MachineType.h"

namespace game::test {
namespace {

using Named = std::vector<std::pair<std::string, int>>;

template <class E>
void expectContract(const Named& contract) {
    EXPECT_EQ(furrow::EnumNames<E>::values(), contract) << furrow::EnumNames<E>::name;
    for (const auto& [name, value] : contract)
        EXPECT_EQ(furrow::FieldCodec<E>::write(static_cast<E>(value)), furrow::Json(name));
}

TEST(ContractNames, FarmingEnumsReadAndWriteTheirContractNames) {
    expectContract<CropStatus>({{"Plained", 0}, {"Plowed", 1}, {"SowedSeeds", 2}, {"Waterd", 3},
                                {"Pesticide_Sprayed", 4}, {"Riped", 5}, {"Cultivated", 6}});
    expectContract<FarmType>({{"Wheat", 0}, {"Corn", 1}});
    expectContract<MachineType>({{"Harvestor_Wheat", 0}, {"Harvestor_Corn", 1}, {"Watering_Machine", 2},
                                 {"Spraying_Machine", 3}, {"Plowing_Machine", 4}, {"Plaining_Machine", 5},
                                 {"Seeding_Machine", 6}, {"Trolly", 7}, {"Tractor", 8}});
    EXPECT_EQ(static_cast<int>(CropStatus::Waterd), 3);
    EXPECT_EQ(static_cast<int>(MachineType::Trolly), 7);
}

}  // namespace
}  // namespace game::test
