#pragma once
// The root of a tree of widgets: it fills the screen and gives its widgets a scale.
//
// With ScaleWithScreenSize, canvas units follow the reference resolution: the scale
// blends (geometrically) between screen width / reference width at
// matchWidthOrHeight 0 and screen height / reference height at 1. With
// ConstantPixelSize the scale is scaleFactor. Canvases draw in ascending sortOrder
// (ties in scene order), each over the ones before. A canvas below another canvas is
// laid out and drawn as part of the outer one; its sortOrder is not used.
//
// The player's interface scale (screen::interfaceScale) multiplies either scale; a
// ConstantPixelSize canvas also follows the screen's pixel density, so it keeps its
// size and stays crisp on a 200 % display. Growth stops where the canvas would show
// less than minimumSize canvas units (0: no limit), so a menu laid out for that size
// never runs off the screen; shrinking is never limited.
#include <vector>

#include <glm/glm.hpp>

#include "platform/scene/Component.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/ui/WidgetRect.h"

namespace furrow::ui {

#define FURROW_CANVAS_SCALE_MODES(X) X(ConstantPixelSize, 0) X(ScaleWithScreenSize, 1)
enum class CanvasScaleMode { FURROW_CANVAS_SCALE_MODES(FURROW_ENUMERATOR) };

}  // namespace furrow::ui

FURROW_ENUM(furrow::ui::CanvasScaleMode, "CanvasScaleMode", FURROW_CANVAS_SCALE_MODES)

namespace furrow::ui {

class Canvas : public Behaviour {
public:
    static constexpr const char* kTypeName = "Canvas";
    static void bind(Binder<Canvas>& b);

    CanvasScaleMode scaleMode = CanvasScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.0f;
    float scaleFactor = 1.0f;
    int sortOrder = 0;
    glm::vec2 minimumSize{0.0f};

    // Screen pixels per canvas unit at that screen size, interface scale included; 1
    // (with one error line per canvas) when the settings cannot give a positive finite scale.
    float scaleAt(glm::vec2 screen) const;
    // The same before the interface scale.
    float baseScaleAt(glm::vec2 screen) const;
    // The canvas's own rectangle in canvas units: from (0, 0) to screen / scale.
    ScreenRect localRectAt(glm::vec2 screen) const;

    // Enabled canvases on active objects, in the order they were enabled.
    static const std::vector<Canvas*>& live();

    void onEnable() override;
    void onDisable() override;
    ~Canvas() override;

    detail::WidgetParts& parts() const {
        parts_.ensure(object());
        return parts_;
    }

private:
    mutable detail::WidgetParts parts_;
    mutable bool reported_ = false;
    detail::PartStamp stamp_;
};

}  // namespace furrow::ui
