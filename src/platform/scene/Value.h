/*
 * Wraps a std::variant that holds nothing, a number, a flag, text or an object reference; the
 * implicit constructors let callers pass plain values.
 */
#pragma once
// The one argument a message, delayed call or widget click may carry.
#include <string>
#include <variant>

#include "platform/scene/Object.h"

namespace furrow {

class SceneObject;

struct Value {
    std::variant<std::monostate, int, float, bool, std::string, Ref<SceneObject>> data;

    Value() = default;
    Value(int v) : data(v) {}
    Value(float v) : data(v) {}
    Value(double v) : data(static_cast<float>(v)) {}
    Value(bool v) : data(v) {}
    // Without this overload a string literal would pick the bool constructor, since
    // pointer-to-bool beats a conversion through std::string.
    Value(const char* v) : data(std::string(v)) {}
    Value(std::string v) : data(std::move(v)) {}
    Value(SceneObject* v) : data(Ref<SceneObject>(v)) {}
    Value(Ref<SceneObject> v) : data(v) {}

    bool empty() const { return std::holds_alternative<std::monostate>(data); }
    std::string describe() const;
};

}  // namespace furrow
