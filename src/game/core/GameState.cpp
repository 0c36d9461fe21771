/*
 * Fetches the state from the running engine; don't keep the reference beyond that engine.
 */
#include "game/core/GameState.h"

#include "platform/runtime/Engine.h"

namespace game {

GameState& GameState::get() { return furrow::engine().state<GameState>(); }

}  // namespace game
