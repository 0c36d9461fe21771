#include "game/core/Level_Manager.h"

#include "game/core/ConstantField.h"

namespace game {

void Level_Manager::bind(furrow::Binder<Level_Manager>& b) {
    bindConstant(b, "Total_Levels", Total_Levels);
    b.staticField("levels", &levels)
     .staticField("vehicle", &vehicle)
     .staticField("character", &character)
     .staticField("weapons", &weapons)
     .staticField("time", &time)
     .staticField("levelslection", &levelslection);
    bindConstant(b, "money", money);
    bindConstant(b, "isSound_Disable", isSound_Disable);
    bindConstant(b, "rateus", rateus);
    bindConstant(b, "isRated", isRated);
}

Level_Manager* Level_Manager::instance() {
    if (auto* cached = instance_.get()) return cached;
    if (!furrow::Engine::exists()) return nullptr;
    instance_ = furrow::engine().scene().findObjectOfType<Level_Manager>();
    return instance_.get();
}

}  // namespace game

FURROW_COMPONENT(game::Level_Manager)
