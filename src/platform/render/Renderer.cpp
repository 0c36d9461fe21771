/*
 * Keeps the material slots of a renderer and decides when a slot gets its own copy. materials_
 * holds what each slot uses, while owned_ remembers by weak pointer which copy was made for it.
 * material() and setMaterial() record their copies there, setSharedMaterial() does not, and
 * ownsMaterial() compares the two lists.
 */
#include "platform/render/Renderer.h"

#include "platform/log/Log.h"
#include "platform/scene/SceneObject.h"

namespace furrow {

void Renderer::bind(Binder<Renderer>& b) { b.field("materials", &Renderer::materials_); }

void MeshRenderer::bind(Binder<MeshRenderer>& b) {
    b.inherit<Renderer>()
     .field("mesh", &MeshRenderer::mesh)
     .field("model", &MeshRenderer::model)
     .field("castShadows", &MeshRenderer::castShadows)
     .field("receiveShadows", &MeshRenderer::receiveShadows);
}

bool Renderer::checkIndex(int index, bool forWrite) const {
    // With 2 slots, reading accepts 0 and 1; writing also accepts 2, which the setters turn into a
    // new slot.
    const int n = materialCount();
    if (index >= 0 && (index < n || (forWrite && index == n))) return true;
    log::warn(typeName(), " on ", object().path(), ": no material slot ", index, " (has ", n, ")");
    return false;
}

std::shared_ptr<Material> Renderer::sharedMaterial(int index) const {
    return checkIndex(index, false) ? materials_[index] : nullptr;
}

void Renderer::setSharedMaterial(std::shared_ptr<Material> material, int index) {
    if (!checkIndex(index, true)) return;
    if (index == materialCount()) materials_.push_back(nullptr);
    // owned_ stays as it is: its old entry no longer matches the slot, so ownsMaterial() gives
    // false unless the renderer's own copy was put back.
    materials_[index] = std::move(material);
}

bool Renderer::ownsMaterial(int index) const {
    // owned_ grows only when a copy is made and can be shorter than materials_, so both sizes are
    // checked before indexing.
    return index >= 0 && index < static_cast<int>(owned_.size()) && index < materialCount() && materials_[index] &&
           owned_[index].lock() == materials_[index];
}

std::shared_ptr<Material> Renderer::material(int index) {
    if (!checkIndex(index, false)) return nullptr;
    if (!ownsMaterial(index)) {
        auto& slot = materials_[index];
        // An empty slot is filled with a new default material, which then counts as this
        // renderer's own.
        slot = slot ? slot->clone() : Material::create("Default (copy)");
        if (static_cast<int>(owned_.size()) < materialCount()) owned_.resize(materials_.size());
        owned_[index] = slot;
    }
    return materials_[index];
}

void Renderer::setMaterial(const std::shared_ptr<Material>& material, int index) {
    if (!checkIndex(index, true)) return;
    if (index == materialCount()) materials_.push_back(nullptr);
    if (static_cast<int>(owned_.size()) < materialCount()) owned_.resize(materials_.size());
    materials_[index] = material ? material->clone() : nullptr;
    owned_[index] = materials_[index];
}

Color Renderer::color() const {
    if (materials_.empty() || !materials_[0]) return Color{};
    return materials_[0]->mainColor();
}

void Renderer::setColor(const Color& c) {
    // setMaterial() already stores an owned copy, so material(0) below does not clone a second
    // time.
    if (materials_.empty()) setMaterial(Material::create("Default"), 0);
    if (auto m = material(0)) m->setMainColor(c);
}

void MeshRenderer::awake() {
    if (mesh == MeshShape::Model && model.empty())
        log::warn("MeshRenderer on ", object().path(), ": field 'model' is empty for a model mesh; nothing will be drawn");
}

}  // namespace furrow
