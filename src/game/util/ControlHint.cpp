/*
 * Expands the format anew on every update and writes the widget only when the result differs, so
 * it needs no notice of a changed binding or device. The format itself is never altered, which
 * lets the same names be looked up again next time.
 */
#include "game/util/ControlHint.h"

#include "platform/input/ControlBindings.h"
#include "platform/input/VirtualInput.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace game {

void ControlHint::bind(furrow::Binder<ControlHint>& b) {
    b.field("format", &ControlHint::format).field("text", &ControlHint::text);
}

void ControlHint::awake() {
    if (!text) text = object().getComponent<furrow::ui::Text>();
    update();
}

std::string ControlHint::expanded() const {
    furrow::Engine& engine = furrow::engine();
    auto* bindings = furrow::ControlBindings::of(engine);
    if (!bindings) return format;
    const auto controls = bindings->controls();
    const bool padLast = engine.input().lastDevice() == furrow::InputDevice::Pad;
    std::string out;
    std::size_t at = 0;
    while (at < format.size()) {
        const std::size_t open = format.find('{', at);
        const std::size_t close = open == std::string::npos ? std::string::npos : format.find('}', open);
        // No complete pair of braces is left, so the rest is copied as it stands: "Press {Mount"
        // comes out unchanged.
        if (close == std::string::npos) {
            out += format.substr(at);
            break;
        }
        out += format.substr(at, open - at);
        std::string name = format.substr(open + 1, close - open - 1);
        bool pad = padLast;
        // A prefix overrides the last device: "key:Mount" sets pad to false and leaves "Mount" as
        // the name to look up.
        if (name.rfind("key:", 0) == 0 || name.rfind("pad:", 0) == 0) {
            pad = name[0] == 'p';
            name = name.substr(4);
        }
        // Stays "?" when no control has this name, or when it has no binding for the chosen
        // device.
        std::string shown = "?";
        for (const auto& c : controls)
            if (c.button == name) {
                if (pad && !c.pads.empty()) shown = furrow::ControlBindings::padLabel(c.pads.front());
                else if (!pad && !c.keys.empty()) shown = c.keys.front();
            }
        out += shown;
        at = close + 1;
    }
    return out;
}

void ControlHint::update() {
    auto* t = text.get();
    if (!t) return;
    std::string now = expanded();
    if (t->text != now) t->text = std::move(now);
}

}  // namespace game
