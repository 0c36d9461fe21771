#pragma once
// The mission table, indexed by the 0-based level index Level_Manager::levels: the
// objective shown on the start panel and the coins a won level pays on top of the
// level script's score. The texts are shown verbatim, trailing spaces included.
//
// The behaviour shows, every frame, the current level's text and its reward as "0000";
// a level outside the tables shows neither (both widgets empty) and is logged once.
#include <array>
#include <optional>
#include <string>

#include "platform/runtime/Engine.h"
#include "platform/ui/Text.h"

namespace game {

class MissionDescription : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "MissionDescription";
    static void bind(furrow::Binder<MissionDescription>& b);

    furrow::Ref<furrow::ui::Text> ObjectiveTextFields;
    furrow::Ref<furrow::ui::Text> reward;

    static constexpr std::array<const char*, 30> Objective_Text = {
        "Let's Go To Pump And Full Truck Fuel",
        "Let's Go To Destination ",
        "Let's Go To ShowRoom And Buy Tractor",
        "Now let's Drive Machine And Loaded on Truck",
        "Now let's Go To Village And Store Machine",
        "Welcome To Village Now let's Drive Machine And Store ",
        "You Have Successfully Store The Machine",
        "Let's Have Fun In the Fields Go and Use Plaining Machine",
        "Now,It's Time To Make the Field ready for Seeding",
        "Its time for Seeding the Fields",
        "Let's Water The Fields",
        "Time To have More Fun let's Spray to remove Pesticides",
        "FInally wait is Over Harvest The Wheat Farm Using Wheat Harvestor",
        "It's Time to Collect some money Go,and sell out Wheat In city",
        "After Party Now come back to work and Clear The Corn Field",
        "Harvest Both Corn And Wheat Crops",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
        "Harvest The Corn Field and Deliver sell some Animals in City",
    };
    // Coins.
    static constexpr std::array<int, 30> rewards = {
        200,  300,  400,  500,  500,  600,  700,  700,  800,  900,
        1000, 1100, 1200, 1300, 1400, 1500, 1600, 1700, 1800, 1900,
        2000, 2100, 2200, 2300, 2400, 2400, 2500, 2500, 2500, 2500,
    };

    // Lookups that tolerate any index: a level outside the tables has no text and no
    // reward (nullopt), never an out-of-range read.
    static std::optional<std::string> objectiveFor(int level);
    static std::optional<int> rewardFor(int level);
    // The reward as the panel shows it, four digits at least ("0200"); empty without one.
    static std::string rewardLabel(int level);

    void update() override;

private:
    std::optional<int> warnedLevel_;   // the out-of-range index last reported, so it is logged once
};

}  // namespace game
