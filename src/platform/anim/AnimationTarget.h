#pragma once
// The hook through which animation tracks drive a component's own float values
// (a widget's "alpha", a rectangle's anchored position, ...). A component opts in by
// also deriving from AnimationTarget; the animator finds, on the track's target object,
// the first component whose setAnimatedValue accepts the property name.
#include <optional>
#include <string_view>

namespace furrow {

class AnimationTarget {
public:
    virtual ~AnimationTarget() = default;
    // False when this component has no such property (the animator then tries the next
    // component). Values arrive finite; the component clamps them to its own range.
    virtual bool setAnimatedValue(std::string_view property, float value) = 0;
    // The value now, used as the start of a cross-fade; nullopt when unknown.
    virtual std::optional<float> animatedValue(std::string_view property) const = 0;
};

}  // namespace furrow
