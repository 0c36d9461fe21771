#pragma once
// The same cross-promotion icon as CrossPromo, under the second name scenes use.
#include "game/frontend/CrossPromo.h"

namespace game {

class Cross_promotion : public CrossPromo {
public:
    static constexpr const char* kTypeName = "Cross_promotion";
    static void bind(furrow::Binder<Cross_promotion>& b);
};

}  // namespace game
