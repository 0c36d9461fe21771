/*
 * Looks up classes and enums by name, chooses a method to fit an argument, and describes it all as
 * JSON. The registry stores a getter per class and calls it at each lookup, so callers receive
 * pointers to type data they do not own. The codecs at the end turn JSON into rotations and
 * colours and back; a value they cannot read leaves through throwBind as a BindError.
 */
#include "platform/scene/TypeRegistry.h"

#include <cxxabi.h>
#include <glm/gtx/euler_angles.hpp>

#include "platform/log/Log.h"
#include "platform/scene/SceneFile.h"

namespace furrow {

const char* argKindName(ArgKind k) {
    switch (k) {
        case ArgKind::None: return "none";
        case ArgKind::Int: return "int";
        case ArgKind::Float: return "float";
        case ArgKind::Bool: return "bool";
        case ArgKind::String: return "string";
        case ArgKind::Object: return "object";
    }
    return "?";
}

std::string Value::describe() const {
    return std::visit(
        [](auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            // bool is handled before the final branch, where to_string would print it as 1 or 0.
            if constexpr (std::is_same_v<V, std::monostate>) return "(none)";
            else if constexpr (std::is_same_v<V, bool>) return v ? "true" : "false";
            else if constexpr (std::is_same_v<V, std::string>) return "\"" + v + "\"";
            else if constexpr (std::is_same_v<V, Ref<SceneObject>>) return v.get() ? v.get()->path() : "null";
            else return std::to_string(v);
        },
        data);
}

const FieldInfo* TypeInfo::findField(std::string_view n) const {
    for (auto& f : fields)
        if (f.name == n) return &f;
    return nullptr;
}

std::vector<const MethodInfo*> TypeInfo::findMethods(std::string_view n) const {
    std::vector<const MethodInfo*> out;
    for (auto& m : methods)
        if (m.name == n) out.push_back(&m);
    return out;
}

namespace {
// Relies on the order of the alternatives in Value::data; reordering them there means changing
// these cases too.
ArgKind kindOf(const Value& v) {
    switch (v.data.index()) {
        case 0: return ArgKind::None;
        case 1: return ArgKind::Int;
        case 2: return ArgKind::Float;
        case 3: return ArgKind::Bool;
        case 4: return ArgKind::String;
        default: return ArgKind::Object;
    }
}
}  // namespace

// Prefers an exact argument match, then int for float or the reverse, then a method without
// argument, then the first of that name. For an int with overloads taking string, nothing and
// float, the float one wins. The last resort may take another kind of argument than the one given,
// so the caller must check m.arg; null means the name is unknown.
const MethodInfo* TypeInfo::pickMethod(std::string_view n, const Value& arg) const {
    ArgKind want = kindOf(arg);
    const MethodInfo* numeric = nullptr;
    const MethodInfo* none = nullptr;
    const MethodInfo* any = nullptr;
    for (auto& m : methods) {
        if (m.name != n) continue;
        if (m.arg == want) return &m;
        bool num = (m.arg == ArgKind::Int || m.arg == ArgKind::Float) && (want == ArgKind::Int || want == ArgKind::Float);
        if (num && !numeric) numeric = &m;
        if (m.arg == ArgKind::None && !none) none = &m;
        if (!any) any = &m;
    }
    if (numeric) return numeric;
    if (none) return none;  // an extra argument is dropped, as for a parameterless receiver
    return any;
}

Json TypeInfo::describe() const {
    Json j;
    j["name"] = name;
    j["kind"] = isComponent ? "component" : "record";
    // Starting from an explicit array makes a class without fields give [] and not null.
    Json fs = Json::array();
    for (auto& f : fields) fs.push_back({{"name", f.name}, {"type", f.typeName}});
    j["fields"] = fs;
    Json ms = Json::array();
    for (auto& m : methods) ms.push_back({{"name", m.name}, {"arg", argKindName(m.arg)}});
    j["methods"] = ms;
    return j;
}

TypeRegistry& TypeRegistry::get() {
    // Built on the first call, so static initialisers in other source files can register types
    // whatever order they run in.
    static TypeRegistry r;
    return r;
}

// Only stores the getter, so registering builds no TypeInfo. A second add under the same name
// replaces the first.
void TypeRegistry::add(std::string name, std::function<const TypeInfo&()> getter) {
    types_[std::move(name)] = std::move(getter);
}

const TypeInfo* TypeRegistry::find(std::string_view name) const {
    auto it = types_.find(name);
    // The returned address is that of the getter's result, so a getter must refer to an object
    // that outlives its callers.
    return it == types_.end() ? nullptr : &it->second();
}

std::vector<std::string> TypeRegistry::names() const {
    std::vector<std::string> out;
    for (auto& [n, _] : types_) out.push_back(n);
    return out;
}

Json TypeRegistry::describeAll() const {
    Json classes = Json::array();
    // Calls every getter, so this builds the type data of all registered classes.
    for (auto& [n, g] : types_) classes.push_back(g().describe());
    Json enums = Json::object();
    for (auto& [n, vals] : enums_) {
        Json e = Json::object();
        for (auto& [vn, v] : vals) e[vn] = v;
        enums[n] = e;
    }
    return {{"classes", classes}, {"enums", enums}};
}

void TypeRegistry::addEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
    enums_[std::move(name)] = std::move(values);
}

const std::vector<std::pair<std::string, int>>* TypeRegistry::findEnum(std::string_view name) const {
    auto it = enums_.find(name);
    return it == enums_.end() ? nullptr : &it->second;
}

namespace detail {

// Drops everything up to the last "::", so "furrow::Tractor" becomes "Tractor" and classes of the
// same name in two namespaces share one. If demangling fails, the raw name is used.
std::string demangledName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    // __cxa_demangle allocates with malloc, so the buffer must go back through free; null is fine
    // there.
    std::free(d);
    auto pos = out.rfind("::");
    return pos == std::string::npos ? out : out.substr(pos + 2);
}

// Must not return: the colour reader, for one, converts an element to float straight after its
// check.
void throwBind(const std::string& message) { throw BindError(message); }

std::string enumValueList(const std::vector<std::pair<std::string, int>>& values) {
    std::string out;
    for (const auto& [name, value] : values) out += (out.empty() ? "" : ", ") + name + " " + std::to_string(value);
    return out;
}

// Scalars are quoted with their value, but arrays and objects are only named, which keeps messages
// short. The default covers the signed, unsigned and floating number types.
std::string jsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a bool (" + j.dump() + ")";
        case Json::value_t::string: return "a string (" + j.dump() + ")";
        case Json::value_t::array: return "an array";
        case Json::value_t::object: return "a JSON object";
        default: return "a number (" + j.dump() + ")";
    }
}

// Gives "/Farm/Tractor" for an object and "/Farm/Tractor#Engine" for a component, the form that
// references in scene files use. A null pointer fails both casts and gives "?".
std::string objectPathForRef(const Object* o) {
    if (auto* so = dynamic_cast<const SceneObject*>(o)) return so->path();
    if (auto* c = dynamic_cast<const Component*>(o)) return c->object().path() + "#" + c->typeName();
    return "?";
}

}  // namespace detail

// The array length picks the form: three numbers are Euler degrees, anything else must pass as a
// quaternion. The Euler order has to match fromEuler in SceneObject.cpp, or files and setters
// would disagree.
void FieldCodec<glm::quat>::read(const Json& j, glm::quat& out, LoadContext&) {
    if (j.is_array() && j.size() == 3) {
        float e[3];
        detail::readFloats<3>(j, e, "rotation");
        glm::vec3 r = glm::radians(glm::vec3(e[0], e[1], e[2]));
        out = glm::quat_cast(glm::eulerAngleYXZ(r.y, r.x, r.z));
        return;
    }
    float q[4];
    detail::readFloats<4>(j, q, "rotation (Euler degrees or quaternion x, y, z, w)");
    // glm's constructor takes w first while the file stores it last, hence q[3] in front.
    out = glm::normalize(glm::quat(q[3], q[0], q[1], q[2]));
}

// Writes the quaternion form even if the value was read from Euler degrees; read accepts both.
Json FieldCodec<glm::quat>::write(const glm::quat& q) { return Json::array({q.x, q.y, q.z, q.w}); }

// Assigns out only once every channel has been read, so a bad value leaves the old colour.
// "#ff8000" gives 1, 0.502, 0 and alpha 1.
void FieldCodec<Color>::read(const Json& j, Color& out, LoadContext&) {
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        if (s.size() >= 7 && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
            auto hex = [&](int at) {
                std::size_t used = 0;
                int v = std::stoi(s.substr(at, 2), &used, 16);
                // stoi stops at the first character that is not a hex digit: "1g" yields 1 with
                // used at 1, which this catches.
                if (used != 2) detail::throwBind("bad colour " + s);
                return v / 255.0f;
            };
            try {
                // When a pair has no digit at all, stoi throws invalid_argument, a logic_error,
                // which is turned into the same message below.
                out = {hex(1), hex(3), hex(5), s.size() == 9 ? hex(7) : 1.0f};
            } catch (const std::logic_error&) {
                detail::throwBind("bad colour " + s);
            }
            return;
        }
        detail::throwBind("expected a colour as \"#rrggbb\", \"#rrggbbaa\" or [r, g, b(, a)], got " + s);
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            if (!j[i].is_number()) detail::throwBind("expected numbers in a colour, got " + j.dump());
            // Array channels are taken as they are, neither divided by 255 nor clamped; a missing
            // alpha stays 1.
            c[i] = j[i].get<float>();
        }
        out = {c[0], c[1], c[2], c[3]};
        return;
    }
    detail::throwBind("expected a colour, got " + detail::jsonKind(j));
}

Json FieldCodec<Color>::write(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }

}  // namespace furrow
