#pragma once
// Reading scene-set arrays by an index that game state supplies. An index outside
// the array, or an element left unset, is reported once per array and index for each
// behaviour (per-frame code would otherwise repeat it every frame) and yields null,
// so the caller skips that step and applies the rest.
#include <cstddef>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace game {

class SceneArrays {
public:
    // True when index is inside an array of size entries; otherwise the warning.
    bool inRange(const furrow::Component& owner, const char* array, std::size_t size, int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < size) return true;
        warnOnce(owner, array, index, "is outside " + std::string(array) + " (" + std::to_string(size) + " entries)");
        return false;
    }

    template <class T>
    T* at(const furrow::Component& owner, const char* array, const std::vector<furrow::Ref<T>>& values, int index) {
        if (!inRange(owner, array, values.size(), index)) return nullptr;
        T* p = values[static_cast<std::size_t>(index)].get();
        if (!p) warnOnce(owner, array, index, "of " + std::string(array) + " is not set");
        return p;
    }

    template <class T>
    const T* value(const furrow::Component& owner, const char* array, const std::vector<T>& values, int index) {
        return inRange(owner, array, values.size(), index) ? &values[static_cast<std::size_t>(index)] : nullptr;
    }

private:
    void warnOnce(const furrow::Component& owner, const char* array, int index, const std::string& what) {
        if (!warned_.insert({array, index}).second) return;
        furrow::log::warn(owner.typeName(), " on ", owner.object().path(), ": index ", index, " ", what);
    }
    std::set<std::pair<std::string, int>> warned_;
};

// Shows or hides an optional scene object.
inline void show(const furrow::Ref<furrow::SceneObject>& object, bool on) {
    if (auto* o = object.get()) o->setActive(on);
}

}  // namespace game
