#pragma once
// What draws an object: a list of materials, and an enabled flag (the behaviour's).
//
// Shared versus own materials: sharedMaterial(i) is the asset as placed, shared with
// every renderer that uses it, so changing it changes them all. material(i) gives this
// renderer its own copy of the shared one the first time it is asked for, and the same
// copy after; changes to it reach nothing else. setMaterial stores a copy of what it is
// given; setSharedMaterial stores the material itself (cheap: no copy per renderer).
// A copied object (Scene::instantiate) shares its original's materials until it asks
// for its own.
#include <memory>
#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class Renderer : public Behaviour {
public:
    static constexpr const char* kTypeName = "Renderer";
    static void bind(Binder<Renderer>& b);

    int materialCount() const { return static_cast<int>(materials_.size()); }
    const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }

    // An index past the end logs a warning naming the object and gives null; setters
    // accept index == materialCount() to append.
    std::shared_ptr<Material> sharedMaterial(int index = 0) const;
    void setSharedMaterial(std::shared_ptr<Material> material, int index = 0);
    std::shared_ptr<Material> material(int index = 0);
    void setMaterial(const std::shared_ptr<Material>& material, int index = 0);
    bool ownsMaterial(int index = 0) const;

    // The main colour of this renderer's own first material (a tint that leaves the
    // shared material alone). White when there is no material.
    Color color() const;
    void setColor(const Color& c);

    bool visible() const { return isActiveAndEnabled(); }

private:
    bool checkIndex(int index, bool forWrite) const;

    std::vector<std::shared_ptr<Material>> materials_;
    std::vector<std::weak_ptr<Material>> owned_;   // per slot: the copy this renderer made, if any
};

#define FURROW_MESH_SHAPES(X) X(Box, 0) X(Plane, 1) X(Cylinder, 2) X(Sphere, 3) X(Capsule, 4) X(Model, 5)
enum class MeshShape { FURROW_MESH_SHAPES(FURROW_ENUMERATOR) };

// A renderer of one mesh: a built-in shape of unit size, or a named model file below
// assets/ (read by the drawing, not headless).
class MeshRenderer : public Renderer {
public:
    static constexpr const char* kTypeName = "MeshRenderer";
    static void bind(Binder<MeshRenderer>& b);

    MeshShape mesh = MeshShape::Box;
    std::string model;
    bool castShadows = true;
    bool receiveShadows = true;

    void awake() override;
};

}  // namespace furrow

FURROW_ENUM(furrow::MeshShape, "MeshShape", FURROW_MESH_SHAPES)
