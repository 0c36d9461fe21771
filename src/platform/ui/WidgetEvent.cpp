/*
 * Carries method calls from scene data to the objects that receive them. The codec reads a JSON
 * object into a WidgetEvent and writes it back, with argKind telling which of the argument fields
 * counts. When a widget fires, runWidgetEvents looks up each binding's target, packs the argument
 * through argument() and calls the method by name through the engine.
 */
#include "platform/ui/WidgetEvent.h"

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"

namespace furrow::ui {

// Reads just the field that argKind selects; the other argument fields keep their defaults and are
// ignored. With ArgKind::None the result is an empty Value.
Value WidgetEvent::argument() const {
    switch (argKind) {
        case ArgKind::Int: return Value(intArg);
        case ArgKind::Float: return Value(floatArg);
        case ArgKind::Bool: return Value(bool(boolArg));
        case ArgKind::String: return Value(stringArg);
        case ArgKind::Object: return Value(objectArg);
        case ArgKind::None: break;
    }
    return {};
}

int runWidgetEvents(const std::vector<WidgetEvent>& events, const Component& source, const char* listName) {
    // A handler may change the list (or destroy the widget); run a copy.
    const std::vector<WidgetEvent> list = events;
    const std::string sourcePath = source.object().path();
    Engine& engine = Engine::get();
    int reached = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const WidgetEvent& e = list[i];
        // Built on demand, since the text is needed just for error lines; i is the position in the
        // list, which helps to find the binding in the scene data.
        auto where = [&] { return log::cat(source.typeName(), " on ", sourcePath, ": ", listName, "[", i, "] (", e.method, ")"); };
        // Looked up when its turn comes, because an earlier handler in the same list may have
        // destroyed this target.
        SceneObject* target = e.target.get();
        if (!target) {
            log::error(where(), " has no target object, or it was destroyed");
            continue;
        }
        if (e.component.empty()) {
            // A message may reach several components but counts as one binding: two such bindings
            // plus one with a missing target return 2.
            if (engine.sendMessage(target, e.method, e.argument(), true) > 0) ++reached;
            continue;
        }
        Component* c = target->getComponent(e.component);
        if (!c) {
            log::error(where(), ": ", target->path(), " has no component ", e.component);
            continue;
        }
        if (engine.invoke(*c, e.method, e.argument())) ++reached;
    }
    return reached;
}

}  // namespace furrow::ui

namespace furrow {

// Fills out from one JSON object and throws on the first thing that does not fit. Keys are checked
// one by one, so a misspelled key is an error instead of being silently skipped.
void FieldCodec<ui::WidgetEvent>::read(const Json& j, ui::WidgetEvent& out, LoadContext& ctx) {
    if (!j.is_object()) detail::throwBind("expected a widget event (target, component, method, one argument), got " + detail::jsonKind(j));
    // Starts from defaults, so nothing from an earlier value survives and setKind finds argKind at
    // None.
    out = ui::WidgetEvent{};
    auto text = [&](const char* key) -> std::string {
        const Json& v = j.at(key);
        if (!v.is_string()) detail::throwBind(std::string(key) + ": expected a string, got " + detail::jsonKind(v));
        return v.get<std::string>();
    };
    auto setKind = [&](ArgKind k, const std::string& key) {
        // Allows a single argument: with both "int" and "bool" present, whichever key is visited
        // second throws and is named in the message.
        if (out.argKind != ArgKind::None) detail::throwBind("more than one argument (" + key + ")");
        out.argKind = k;
    };
    bool hasTarget = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "target") {
            std::string path = text("target");
            if (path.empty()) detail::throwBind("target: an object path is required");
            hasTarget = true;
            // The path is resolved through the load context, and the callback writes through a
            // reference to out. The event must therefore stay at the same address until that
            // callback has run.
            detail::deferObjectRef(ctx, path, [&out](SceneObject* o) { out.target = o; });
        } else if (key == "component") {
            out.component = text("component");
        } else if (key == "method") {
            out.method = text("method");
        } else if (key == "int") {
            // Stricter than "float": 3 is accepted here, but 3.0 is refused because the JSON
            // library stores it as a floating-point number. "float" takes both.
            if (!v.is_number_integer()) detail::throwBind("int: expected a whole number, got " + v.dump());
            setKind(ArgKind::Int, key);
            out.intArg = v.get<int>();
        } else if (key == "float") {
            if (!v.is_number()) detail::throwBind("float: expected a number, got " + detail::jsonKind(v));
            setKind(ArgKind::Float, key);
            out.floatArg = v.get<float>();
        } else if (key == "bool") {
            if (!v.is_boolean()) detail::throwBind("bool: expected true or false, got " + detail::jsonKind(v));
            setKind(ArgKind::Bool, key);
            out.boolArg = v.get<bool>();
        } else if (key == "string") {
            setKind(ArgKind::String, key);
            out.stringArg = text("string");
        } else if (key == "object") {
            setKind(ArgKind::Object, key);
            std::string path = text("object");
            // Unlike the target, an empty path is allowed: the kind is still Object, and the
            // method receives a null object reference.
            if (!path.empty()) detail::deferObjectRef(ctx, path, [&out](SceneObject* o) { out.objectArg = o; });
        } else {
            detail::throwBind("unknown key '" + key + "' (expected target, component, method, int, float, string, bool or object)");
        }
    }
    // Checked after the loop, because a key that is absent never reaches a branch above. The
    // method check covers both an absent and an empty name.
    if (!hasTarget) detail::throwBind("target: an object path is required");
    if (out.method.empty()) detail::throwBind("method: a method name is required");
}

Json FieldCodec<ui::WidgetEvent>::write(const ui::WidgetEvent& e) {
    Json o = Json::object();
    o["target"] = e.target.get() ? Json(e.target.get()->path()) : Json(nullptr);
    if (!e.component.empty()) o["component"] = e.component;
    o["method"] = e.method;
    // Writes the one key that matches argKind, so the output keeps to the single-argument rule
    // that read enforces.
    switch (e.argKind) {
        case ArgKind::Int: o["int"] = e.intArg; break;
        case ArgKind::Float: o["float"] = e.floatArg; break;
        case ArgKind::Bool: o["bool"] = e.boolArg; break;
        case ArgKind::String: o["string"] = e.stringArg; break;
        case ArgKind::Object: o["object"] = e.objectArg.get() ? Json(e.objectArg.get()->path()) : Json(nullptr); break;
        case ArgKind::None: break;
    }
    return o;
}

// Hands both object references to f, which gets them as changeable pointers. objectArg is visited
// whatever argKind says. An object reference added to WidgetEvent has to be added here too, or
// visitors will miss it.
void FieldCodec<ui::WidgetEvent>::visitRefs(ui::WidgetEvent& e, const std::function<void(Object*&)>& f) {
    FieldCodec<Ref<SceneObject>>::visitRefs(e.target, f);
    FieldCodec<Ref<SceneObject>>::visitRefs(e.objectArg, f);
}

}  // namespace furrow
