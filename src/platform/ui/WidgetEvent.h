#pragma once
// A method call bound in scene data to a widget event (a click, a drag):
//
//   { "target": "/Canvas/Handler", "component": "Level_Changer", "method": "OK_run",
//     "object": "/Canvas/StartPanel" }
//
// "component" is optional: without it every behaviour of the target that has the
// method is reached (as a message). At most one argument key: "int", "float",
// "string", "bool" or "object" (an object path). Methods are reached by name through
// the engine, so the usual argument conversions apply (an int reaches a float method).
#include <string>
#include <vector>

#include "platform/scene/Object.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/scene/Value.h"

namespace furrow::ui {

struct WidgetEvent {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    ArgKind argKind = ArgKind::None;
    int intArg = 0;
    float floatArg = 0.0f;
    bool boolArg = false;
    std::string stringArg;
    Ref<SceneObject> objectArg;

    Value argument() const;
};

// Runs every binding in order. A missing target or component is an error line naming
// the source widget, the list and the index; the other bindings still run. Returns the
// number of bindings that reached a method.
int runWidgetEvents(const std::vector<WidgetEvent>& events, const Component& source, const char* listName);

}  // namespace furrow::ui

namespace furrow {
template <>
struct FieldCodec<ui::WidgetEvent> {
    static std::string typeName() { return "widget event"; }
    static void read(const Json& j, ui::WidgetEvent& out, LoadContext& ctx);
    static Json write(const ui::WidgetEvent& e);
    static void visitRefs(ui::WidgetEvent& e, const std::function<void(Object*&)>& f);
};
}  // namespace furrow
