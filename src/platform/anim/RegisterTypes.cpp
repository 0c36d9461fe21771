/*
 * Registers PartMotion, StateAnimator and the structs nested in its fields; AnimKey goes through
 * its own FieldCodec instead.
 */
#include "platform/anim/RegisterTypes.h"

#include "platform/anim/PartMotion.h"
#include "platform/anim/StateAnimator.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow::anim {

void registerTypes(TypeRegistry& types) {
    types.add<PartMotion, AnimTrack, AnimEvent, AnimState, AnimTransition, AnimLayer, AnimParameter,
              StateAnimator>();
}

}  // namespace furrow::anim
