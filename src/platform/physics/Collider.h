/*
 * Base of the collider shapes: the fields they share and the link to their world, which
 * PhysicsWorld sets.
 */
#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class Body;
class PhysicsWorld;

enum class ShapeKind : std::uint8_t { Box, Sphere };

class Collider : public Behaviour {
public:
    static constexpr const char* kTypeName = "Collider";
    static void bind(Binder<Collider>& b);

    bool isTrigger = false;
    glm::vec3 center{0.0f};

    virtual ShapeKind shape() const = 0;
    Body* attachedBody() const;
    // Needed after changing a field of a collider at rest in the grid, where only the pose is
    // watched.
    void refresh();

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;   // the world it is part of, while it is
    std::int32_t proxy_ = -1;         // its slot there
    // Limits a bad shape to one warning; cleared once it is valid.
    bool warned_ = false;
};

}  // namespace furrow
