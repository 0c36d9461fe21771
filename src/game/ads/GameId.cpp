/*
 * Logs the game id and stores it under keys::GameId on awake, replacing any value saved there
 * before.
 */
#include "game/ads/GameId.h"

#include "game/core/SettingsKeys.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace game {

void GameId::bind(furrow::Binder<GameId>& b) { b.field("gameid", &GameId::gameid); }

void GameId::awake() {
    furrow::log::debug(gameid);
    furrow::engine().settings().setString(keys::GameId, gameid);
}

}  // namespace game
