#pragma once
// A static constant visible to scene data and the driver by name, but never writable:
// reading it gives its value, setting it is a binding error that names the field
// (the loader adds the class and object path) and leaves the value untouched.
#include <string>

#include "platform/scene/TypeRegistry.h"

namespace game {

template <class T>
void bindConstant(furrow::Binder<T>& b, std::string name, furrow::Json value) {
    furrow::FieldInfo f;
    f.name = std::move(name);
    f.typeName = "constant";
    f.read = [n = f.name](void*, const furrow::Json&, furrow::LoadContext&) {
        throw furrow::BindError(n + " is a constant and cannot be set");
    };
    f.write = [value = std::move(value)](const void*) { return value; };
    f.copy = [](const void*, void*) {};
    f.visitRefs = [](void*, const std::function<void(furrow::Object*&)>&) {};
    b.info().fields.push_back(std::move(f));
}

}  // namespace game
