#pragma once
// Publishes the game id, the prefix of the startup pictures' file names, to the
// settings store as soon as its object is created, so the startup flow finds it
// before any behaviour's first frame.
#include <string>

#include "game/ads/AdServices.h"
#include "platform/runtime/Engine.h"

namespace game {

class GameId : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "GameId";
    static void bind(furrow::Binder<GameId>& b);

    // The build's id unless the scene sets one; "" gives names without a prefix.
    std::string gameid = adsConfig().splashGameId;

    void awake() override;
};

}  // namespace game
