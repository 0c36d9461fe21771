#pragma once
// Template parts of the type registry: codecs and the binder. Included by TypeRegistry.h.
#include <array>
#include <cmath>
#include <limits>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <typeindex>
#include <typeinfo>

#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

namespace furrow {

class Routine;

namespace detail {
// Defers resolving an object path until every object of the load exists.
void deferObjectRef(LoadContext& ctx, std::string path, std::function<void(SceneObject*)> assign);
// Same, for a component: "path" takes the first component of the field's type on the
// object; "path#Class" names the class.
void deferComponentRef(LoadContext& ctx, std::string path, std::function<void(SceneObject*, std::string_view)> assign);
std::string objectPathForRef(const Object* o);
[[noreturn]] void throwBind(const std::string& message);
std::string jsonKind(const Json& j);
}  // namespace detail

namespace detail {
// Whether an integer fits T; char types too, which std::in_range refuses.
template <class T, class V>
constexpr bool fitsInteger(V v) {
    using L = std::numeric_limits<T>;
    if constexpr (std::is_signed_v<V>) {
        if (v < 0) return std::is_signed_v<T> && static_cast<long long>(v) >= static_cast<long long>(L::min());
    }
    return static_cast<unsigned long long>(v) <= static_cast<unsigned long long>(L::max());
}
}  // namespace detail

// Numbers.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static std::string typeName() { return std::is_integral_v<T> ? "int" : "float"; }
    static void read(const Json& j, T& out, LoadContext&) {
        if (!j.is_number()) detail::throwBind("expected a number, got " + detail::jsonKind(j));
        // Range checks come before every conversion: a number that does not fit the field
        // is an error, never a wrapped or undefined value.
        if constexpr (std::is_integral_v<T>) {
            const auto outOfRange = [&] { detail::throwBind("number " + j.dump() + " is out of range for this field"); };
            long long v = 0;
            if (j.is_number_unsigned()) {
                const auto u = j.get<unsigned long long>();
                if (!detail::fitsInteger<T>(u)) outOfRange();
                out = static_cast<T>(u);
                return;
            }
            if (j.is_number_integer()) {
                v = j.get<long long>();
            } else {
                const double d = j.get<double>();
                if (d != std::trunc(d)) detail::throwBind("expected a whole number, got " + j.dump());
                if (!(d >= -0x1p63 && d < 0x1p63)) outOfRange();
                v = static_cast<long long>(d);
            }
            if (!detail::fitsInteger<T>(v)) outOfRange();
            out = static_cast<T>(v);
        } else {
            const double d = j.get<double>();
            if (std::is_same_v<T, float> && std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
                detail::throwBind("number " + j.dump() + " is out of range for this field");
            out = static_cast<T>(d);
        }
    }
    static Json write(const T& v) { return v; }
};

template <>
struct FieldCodec<bool> {
    static std::string typeName() { return "bool"; }
    static void read(const Json& j, bool& out, LoadContext&) {
        if (!j.is_boolean()) detail::throwBind("expected true or false, got " + detail::jsonKind(j));
        out = j.get<bool>();
    }
    static Json write(const bool& v) { return v; }
};

template <>
struct FieldCodec<std::string> {
    static std::string typeName() { return "string"; }
    static void read(const Json& j, std::string& out, LoadContext&) {
        if (j.is_null()) { out.clear(); return; }
        if (!j.is_string()) detail::throwBind("expected a string, got " + detail::jsonKind(j));
        out = j.get<std::string>();
    }
    static Json write(const std::string& v) { return v; }
};

namespace detail {
std::string enumValueList(const std::vector<std::pair<std::string, int>>& values);

// Puts a field's enum (or the enum of its array) in the registry, so "types" lists it.
template <class F>
void listEnumOf() {
    if constexpr (std::is_enum_v<F>) {
        if constexpr (EnumNames<F>::known) TypeRegistry::get().addEnum(EnumNames<F>::name, EnumNames<F>::values());
    } else if constexpr (requires { typename F::value_type; } && !std::is_same_v<F, std::string>) {
        listEnumOf<typename F::value_type>();
    }
}
}  // namespace detail

// Enums: by name (when EnumNames<E> is specialised) or by value.
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::string typeName() {
        if constexpr (EnumNames<E>::known) return std::string("enum ") + EnumNames<E>::name;
        else return "enum";
    }
    static void read(const Json& j, E& out, LoadContext&) {
        if (j.is_number_integer()) {
            // A number outside the named values would reach code that indexes by it.
            const bool fits = j.is_number_unsigned() ? j.get<std::uint64_t>() <= std::uint64_t(INT32_MAX)
                                                     : j.get<std::int64_t>() >= INT32_MIN && j.get<std::int64_t>() <= INT32_MAX;
            if (!fits || !enumHasValue<E>(j.get<int>())) {
                if constexpr (EnumNames<E>::known) detail::throwBind(j.dump() + " is not a value of " + EnumNames<E>::name + " (" + detail::enumValueList(EnumNames<E>::values()) + ")");
                else detail::throwBind(j.dump() + " is out of the enum's range");
            }
            out = static_cast<E>(j.get<int>());
            return;
        }
        if constexpr (EnumNames<E>::known) {
            if (j.is_string()) {
                auto s = j.get<std::string>();
                for (auto& [n, v] : EnumNames<E>::values())
                    if (n == s) { out = static_cast<E>(v); return; }
                detail::throwBind("'" + s + "' is not a value of " + EnumNames<E>::name);
            }
        }
        detail::throwBind("expected an enum name or number, got " + detail::jsonKind(j));
    }
    static Json write(const E& v) {
        if constexpr (EnumNames<E>::known) {
            for (auto& [n, val] : EnumNames<E>::values())
                if (val == static_cast<int>(v)) return n;
        }
        return static_cast<int>(v);
    }
};

namespace detail {
template <int N>
void readFloats(const Json& j, float* out, const char* what) {
    if (!j.is_array() || j.size() != N) throwBind(std::string("expected ") + what + " as an array of " + std::to_string(N) + " numbers, got " + j.dump());
    for (int i = 0; i < N; ++i) {
        if (!j[i].is_number()) throwBind(std::string("expected numbers in ") + what + ", got " + j.dump());
        out[i] = j[i].get<float>();
    }
}
}  // namespace detail

template <>
struct FieldCodec<glm::vec2> {
    static std::string typeName() { return "vec2"; }
    static void read(const Json& j, glm::vec2& out, LoadContext&) { detail::readFloats<2>(j, &out.x, "vec2"); }
    static Json write(const glm::vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldCodec<glm::vec3> {
    static std::string typeName() { return "vec3"; }
    static void read(const Json& j, glm::vec3& out, LoadContext&) { detail::readFloats<3>(j, &out.x, "vec3"); }
    static Json write(const glm::vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldCodec<glm::vec4> {
    static std::string typeName() { return "vec4"; }
    static void read(const Json& j, glm::vec4& out, LoadContext&) { detail::readFloats<4>(j, &out.x, "vec4"); }
    static Json write(const glm::vec4& v) { return Json::array({v.x, v.y, v.z, v.w}); }
};
// Rotations: three numbers are Euler degrees, four are a quaternion x, y, z, w.
template <>
struct FieldCodec<glm::quat> {
    static std::string typeName() { return "rotation"; }
    static void read(const Json& j, glm::quat& out, LoadContext&);
    static Json write(const glm::quat& q);
};

// Colours, RGBA in 0..1: [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
    glm::vec4 vec() const { return {r, g, b, a}; }
};
template <>
struct FieldCodec<Color> {
    static std::string typeName() { return "color"; }
    static void read(const Json& j, Color& out, LoadContext&);
    static Json write(const Color& c);
};

// Arrays.
template <class T>
struct FieldCodec<std::vector<T>> {
    static std::string typeName() { return "array of " + FieldCodec<T>::typeName(); }
    static void read(const Json& j, std::vector<T>& out, LoadContext& ctx) {
        if (j.is_null()) { out.clear(); return; }
        if (!j.is_array()) detail::throwBind("expected an array, got " + detail::jsonKind(j));
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            try {
                FieldCodec<T>::read(j[i], out[i], ctx);
            } catch (const BindError& e) {
                detail::throwBind("element " + std::to_string(i) + ": " + e.what());
            }
        }
    }
    static Json write(const std::vector<T>& v) {
        Json a = Json::array();
        for (auto& e : v) a.push_back(FieldCodec<T>::write(e));
        return a;
    }
    static void visitRefs(std::vector<T>& v, const std::function<void(Object*&)>& f) {
        for (auto& e : v) visitFieldRefs(e, f);
    }
};

// Bool arrays: std::vector<bool> hands out proxies, not bool&.
template <>
struct FieldCodec<std::vector<bool>> {
    static std::string typeName() { return "array of " + FieldCodec<bool>::typeName(); }
    static void read(const Json& j, std::vector<bool>& out, LoadContext& ctx) {
        if (j.is_null()) { out.clear(); return; }
        if (!j.is_array()) detail::throwBind("expected an array, got " + detail::jsonKind(j));
        out.assign(j.size(), false);
        for (std::size_t i = 0; i < j.size(); ++i) {
            bool v = false;
            try {
                FieldCodec<bool>::read(j[i], v, ctx);
            } catch (const BindError& e) {
                detail::throwBind("element " + std::to_string(i) + ": " + e.what());
            }
            out[i] = v;
        }
    }
    static Json write(const std::vector<bool>& v) {
        Json a = Json::array();
        for (bool e : v) a.push_back(e);
        return a;
    }
};

// References to scene objects, by path.
template <>
struct FieldCodec<Ref<SceneObject>> {
    static std::string typeName() { return "object"; }
    static void read(const Json& j, Ref<SceneObject>& out, LoadContext& ctx) {
        out = nullptr;
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) detail::throwBind("expected an object path, got " + detail::jsonKind(j));
        detail::deferObjectRef(ctx, j.get<std::string>(), [&out](SceneObject* o) { out = o; });
    }
    static Json write(const Ref<SceneObject>& r) {
        if (auto* o = r.get()) return o->path();
        return nullptr;
    }
    static void visitRefs(Ref<SceneObject>& r, const std::function<void(Object*&)>& f) {
        Object* o = r.get();
        if (!o) return;
        Object* before = o;
        f(o);
        if (o != before) r = static_cast<SceneObject*>(o);
    }
};

// References to components: "path" or "path#Class".
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string typeName() { return "component " + detail::demangledName(typeid(T).name()); }
    static void read(const Json& j, Ref<T>& out, LoadContext& ctx) {
        out = nullptr;
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) detail::throwBind("expected an object path (optionally #Class), got " + detail::jsonKind(j));
        detail::deferComponentRef(ctx, j.get<std::string>(), [&out](SceneObject* o, std::string_view cls) {
            if (!o) return;
            for (auto& c : o->components())
                if (auto* t = dynamic_cast<T*>(c.get()); t && (cls.empty() || c->typeName() == cls)) { out = t; return; }
            detail::throwBind("object " + o->path() + " has no component " + (cls.empty() ? typeName() : std::string(cls)));
        });
    }
    static Json write(const Ref<T>& r) {
        if (auto* c = r.get()) return c->object().path() + "#" + c->typeName();
        return nullptr;
    }
    static void visitRefs(Ref<T>& r, const std::function<void(Object*&)>& f) {
        T* c = r.get();
        if (!c) return;
        Object* o = c;
        f(o);
        if (o != static_cast<Object*>(c)) r = dynamic_cast<T*>(o);
    }
};

// Plain records with their own bind function, registered as components are.
template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_class_v<R> && !std::is_base_of_v<Component, R> && detail::Bindable<R>>> {
    static std::string typeName() { return typeInfo<R>().name; }
    static void read(const Json& j, R& out, LoadContext& ctx) {
        if (j.is_null()) return;
        if (!j.is_object()) detail::throwBind("expected a record (JSON object) of " + typeName() + ", got " + detail::jsonKind(j));
        const auto& info = typeInfo<R>();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const FieldInfo* f = info.findField(it.key());
            if (!f) detail::throwBind("unknown field '" + it.key() + "' in record " + info.name);
            try {
                f->read(&out, it.value(), ctx);
            } catch (const BindError& e) {
                detail::throwBind(it.key() + ": " + e.what());
            }
        }
    }
    static Json write(const R& r) {
        Json o = Json::object();
        for (auto& f : typeInfo<R>().fields) o[f.name] = f.write(&r);
        return o;
    }
    static void visitRefs(R& r, const std::function<void(Object*&)>& f) {
        for (auto& fi : typeInfo<R>().fields) fi.visitRefs(&r, f);
    }
};

// Asset fields: std::shared_ptr<T> bound from a path below assets/ (see AssetCache).
namespace detail {
std::shared_ptr<void> loadAsset(std::type_index type, const std::string& path, std::string& error);
std::string assetPath(const void* asset);
}  // namespace detail

template <class T>
struct AssetFieldCodec {
    static std::string typeName() { return "asset " + detail::demangledName(typeid(T).name()); }
    static void read(const Json& j, std::shared_ptr<T>& out, LoadContext&) {
        out.reset();
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
        if (!j.is_string()) detail::throwBind("expected an asset path, got " + detail::jsonKind(j));
        std::string error;
        out = std::static_pointer_cast<T>(detail::loadAsset(std::type_index(typeid(T)), j.get<std::string>(), error));
        if (!out) detail::throwBind(error.empty() ? "cannot load asset '" + j.get<std::string>() + "'" : error);
    }
    static Json write(const std::shared_ptr<T>& a) {
        if (!a) return nullptr;
        return detail::assetPath(a.get());
    }
};

template <class T>
struct FieldCodec<std::shared_ptr<T>> : AssetFieldCodec<T> {};

// ---------------------------------------------------------------------------------
// Method arguments.
template <class A>
struct ArgTraits;
template <> struct ArgTraits<int> { static constexpr ArgKind kind = ArgKind::Int; };
template <> struct ArgTraits<float> { static constexpr ArgKind kind = ArgKind::Float; };
template <> struct ArgTraits<bool> { static constexpr ArgKind kind = ArgKind::Bool; };
template <> struct ArgTraits<std::string> { static constexpr ArgKind kind = ArgKind::String; };
template <> struct ArgTraits<const std::string&> { static constexpr ArgKind kind = ArgKind::String; };
template <> struct ArgTraits<SceneObject*> { static constexpr ArgKind kind = ArgKind::Object; };

namespace detail {
// Converts a message value to the parameter; false when it does not fit.
template <class A>
bool convertArg(const Value& v, std::decay_t<A>& out) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, int>) {
        if (auto* i = std::get_if<int>(&v.data)) { out = *i; return true; }
        if (auto* f = std::get_if<float>(&v.data)) { out = static_cast<int>(*f); return true; }
        return false;
    } else if constexpr (std::is_same_v<D, float>) {
        if (auto* f = std::get_if<float>(&v.data)) { out = *f; return true; }
        if (auto* i = std::get_if<int>(&v.data)) { out = static_cast<float>(*i); return true; }
        return false;
    } else if constexpr (std::is_same_v<D, bool>) {
        if (auto* b = std::get_if<bool>(&v.data)) { out = *b; return true; }
        if (auto* i = std::get_if<int>(&v.data)) { out = *i != 0; return true; }
        return false;
    } else if constexpr (std::is_same_v<D, std::string>) {
        if (auto* s = std::get_if<std::string>(&v.data)) { out = *s; return true; }
        return false;
    } else if constexpr (std::is_same_v<D, SceneObject*>) {
        if (auto* r = std::get_if<Ref<SceneObject>>(&v.data)) { out = r->get(); return true; }
        if (v.empty()) { out = nullptr; return true; }
        return false;
    }
}
}  // namespace detail

// ---------------------------------------------------------------------------------
template <class T>
template <class F>
Binder<T>& Binder<T>::field(std::string name, F T::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = FieldCodec<F>::typeName();
    detail::listEnumOf<F>();
    f.read = [member](void* o, const Json& j, LoadContext& ctx) { FieldCodec<F>::read(j, static_cast<T*>(o)->*member, ctx); };
    f.write = [member](const void* o) { return FieldCodec<F>::write(static_cast<const T*>(o)->*member); };
    f.copy = [member](const void* from, void* to) { static_cast<T*>(to)->*member = static_cast<const T*>(from)->*member; };
    f.visitRefs = [member](void* o, const std::function<void(Object*&)>& v) { visitFieldRefs(static_cast<T*>(o)->*member, v); };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class S, class F>
Binder<T>& Binder<T>::staticField(std::string name, F S::*member) {
    FieldInfo f;
    f.name = std::move(name);
    f.typeName = "static " + FieldCodec<F>::typeName();
    f.read = [member](void*, const Json& j, LoadContext& ctx) { FieldCodec<F>::read(j, S::get().*member, ctx); };
    f.write = [member](const void*) { return FieldCodec<F>::write(S::get().*member); };
    f.copy = [](const void*, void*) {};
    f.visitRefs = [](void*, const std::function<void(Object*&)>&) {};
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class R>
Binder<T>& Binder<T>::method(std::string name, R (T::*fn)()) {
    MethodInfo m;
    m.name = std::move(name);
    m.arg = ArgKind::None;
    m.invoke = [fn](void* o, const Value&, Component* asComponent) {
        if constexpr (std::is_same_v<R, Routine>) detail::startRoutineFor(asComponent, (static_cast<T*>(o)->*fn)());
        else (static_cast<T*>(o)->*fn)();
        return true;
    };
    info_.methods.push_back(std::move(m));
    return *this;
}

template <class T>
template <class R, class A>
Binder<T>& Binder<T>::method(std::string name, R (T::*fn)(A)) {
    MethodInfo m;
    m.name = std::move(name);
    m.arg = ArgTraits<A>::kind;
    m.invoke = [fn](void* o, const Value& v, Component* asComponent) {
        std::decay_t<A> a{};
        if (!detail::convertArg<A>(v, a)) return false;
        if constexpr (std::is_same_v<R, Routine>) detail::startRoutineFor(asComponent, (static_cast<T*>(o)->*fn)(a));
        else (static_cast<T*>(o)->*fn)(a);
        return true;
    };
    info_.methods.push_back(std::move(m));
    return *this;
}

template <class T>
template <class Base>
Binder<T>& Binder<T>::inherit() {
    static_assert(std::is_base_of_v<Base, T>);
    const TypeInfo& base = typeInfo<Base>();
    auto adjust = [](void* o) -> void* { return static_cast<Base*>(static_cast<T*>(o)); };
    auto cadjust = [](const void* o) -> const void* { return static_cast<const Base*>(static_cast<const T*>(o)); };
    for (const FieldInfo& bf : base.fields) {
        FieldInfo f = bf;
        f.read = [r = bf.read, adjust](void* o, const Json& j, LoadContext& ctx) { r(adjust(o), j, ctx); };
        f.write = [w = bf.write, cadjust](const void* o) { return w(cadjust(o)); };
        f.copy = [c = bf.copy, cadjust, adjust](const void* from, void* to) { c(cadjust(from), adjust(const_cast<void*>(to))); };
        f.visitRefs = [v = bf.visitRefs, adjust](void* o, const std::function<void(Object*&)>& fn) { v(adjust(o), fn); };
        info_.fields.push_back(std::move(f));
    }
    for (const MethodInfo& bm : base.methods) {
        MethodInfo m = bm;
        m.invoke = [i = bm.invoke, adjust](void* o, const Value& v, Component* c) { return i(adjust(o), v, c); };
        info_.methods.push_back(std::move(m));
    }
    if (base.ticksUpdate) info_.ticksUpdate = true;
    if (base.ticksLateUpdate) info_.ticksLateUpdate = true;
    if (base.ticksFixedUpdate) info_.ticksFixedUpdate = true;
    return *this;
}

// The TypeInfo of T, built on first use from T::bind.
template <class T>
const TypeInfo& typeInfo() {
    static const TypeInfo info = [] {
        TypeInfo t;
        t.name = T::kTypeName;
        if constexpr (std::is_base_of_v<Component, T>) {
            t.isComponent = true;
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                t.create = [] { return std::unique_ptr<Component>(new T()); };
            t.fromComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
            t.fromConstComponent = [](const Component* c) -> const void* { return static_cast<const T*>(c); };
            if constexpr (std::is_base_of_v<Behaviour, T>) {
                t.ticksUpdate = !std::is_same_v<decltype(&T::update), void (Behaviour::*)()>;
                t.ticksLateUpdate = !std::is_same_v<decltype(&T::lateUpdate), void (Behaviour::*)()>;
                t.ticksFixedUpdate = !std::is_same_v<decltype(&T::fixedUpdate), void (Behaviour::*)()>;
            }
        }
        if constexpr (detail::Bindable<T>) {
            Binder<T> b(t);
            T::bind(b);
        }
        return t;
    }();
    return info;
}

template <class... Ts>
void TypeRegistry::add() {
    (add(Ts::kTypeName, []() -> const TypeInfo& { return typeInfo<Ts>(); }), ...);
}

template <class T>
T* SceneObject::addComponent() {
    auto* c = new T();
    attach(c, typeInfo<T>());
    return c;
}

}  // namespace furrow

// Names an enum's values for binding by name and for "types", from one list written
// once: LIST(X) calls X(Name, value) for each enumerator, and gives both the
// enumerators and their names:
//   #define CROP_STATUS_LIST(X) X(Plained, 0) X(Plowed, 1)
//   enum class CropStatus : std::int32_t { CROP_STATUS_LIST(FURROW_ENUMERATOR) };
//   FURROW_ENUM(game::CropStatus, "CropStatus", CROP_STATUS_LIST)   // at global scope in a header
#define FURROW_ENUMERATOR(NAME, VALUE) NAME = VALUE,
#define FURROW_ENUM_NAMED_VALUE(NAME, VALUE) {#NAME, VALUE},
#define FURROW_ENUM(E, NAME, LIST)                                                        \
    template <>                                                                           \
    struct furrow::EnumNames<E> {                                                         \
        static constexpr bool known = true;                                               \
        static constexpr const char* name = NAME;                                         \
        static const std::vector<std::pair<std::string, int>>& values() {                 \
            static const std::vector<std::pair<std::string, int>> v = {                   \
                LIST(FURROW_ENUM_NAMED_VALUE)};                                           \
            return v;                                                                     \
        }                                                                                 \
    };
