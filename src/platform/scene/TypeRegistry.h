#pragma once
// Binding by name: every class that scene data, messages, delayed calls or widget
// clicks reach registers its fields and callable methods once, beside the class:
//
//   void Sprinkler::bind(Binder<Sprinkler>& b) {
//       b.field("tankSize", &Sprinkler::tankSize)
//        .method("StartSpraying", &Sprinkler::StartSpraying);
//   }
//
// Each library names its classes in its registerTypes (RegisterTypes.cpp beside them),
// which the program's start and the tests call:
//
//   types.add<Sprinkler, Sprinkler::Nozzle>();   // components and plain records alike
//
// A class's TypeInfo is built the first time it is asked for, so bind functions may
// inherit from or refer to other classes in any order.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/scene/Value.h"

namespace furrow {

using Json = nlohmann::json;

class Component;
class SceneObject;
class LoadContext;
class Routine;

// A binding error: the codec says what is wrong with the value; the caller adds the
// file, object path and field.
class BindError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Describes one bindable field.
struct FieldInfo {
    std::string name;
    std::string typeName;
    // owner is the bound class (already adjusted for inherited fields).
    std::function<void(void* owner, const Json& value, LoadContext& ctx)> read;
    std::function<Json(const void* owner)> write;
    std::function<void(const void* from, void* to)> copy;
    // Visits every object/component reference the field holds (for remapping copies).
    std::function<void(void* owner, const std::function<void(Object*&)>& visit)> visitRefs;
};

enum class ArgKind { None, Int, Float, Bool, String, Object };
const char* argKindName(ArgKind k);

struct MethodInfo {
    std::string name;
    ArgKind arg = ArgKind::None;
    // Calls the method on owner; converts the Value to the argument kind (int <-> float,
    // anything to string is refused). Returns false when the value does not fit.
    std::function<bool(void* owner, const Value& arg, Component* asComponent)> invoke;
};

struct TypeInfo {
    std::string name;
    bool isComponent = false;
    bool ticksUpdate = false, ticksLateUpdate = false, ticksFixedUpdate = false;
    std::vector<FieldInfo> fields;
    std::vector<MethodInfo> methods;
    std::function<std::unique_ptr<Component>()> create;            // components only
    std::function<void*(Component*)> fromComponent;                // components only
    std::function<const void*(const Component*)> fromConstComponent;

    const FieldInfo* findField(std::string_view n) const;
    // Every overload with that name (an overload per argument kind).
    std::vector<const MethodInfo*> findMethods(std::string_view n) const;
    // The overload that fits arg best (exact kind, then a numeric conversion, then none).
    const MethodInfo* pickMethod(std::string_view n, const Value& arg) const;
    Json describe() const;
};

class TypeRegistry {
public:
    static TypeRegistry& get();
    void add(std::string name, std::function<const TypeInfo&()> getter);
    // Registers each class under its kTypeName.
    template <class... Ts>
    void add();
    const TypeInfo* find(std::string_view name) const;
    std::vector<std::string> names() const;
    Json describeAll() const;
    // Enums as name -> value, for "types" and for the codecs.
    void addEnum(std::string name, std::vector<std::pair<std::string, int>> values);
    const std::vector<std::pair<std::string, int>>* findEnum(std::string_view name) const;

private:
    std::map<std::string, std::function<const TypeInfo&()>, std::less<>> types_;
    std::map<std::string, std::vector<std::pair<std::string, int>>, std::less<>> enums_;
};

// ---------------------------------------------------------------------------------
// Field codecs: how a C++ field type reads from and writes to scene data.
// Specialise FieldCodec<T> for a new kind of value. Each provides
//   static std::string typeName();
//   static void read(const Json&, T&, LoadContext&);   // throws BindError
//   static Json write(const T&);
//   static void visitRefs(T&, const std::function<void(Object*&)>&);  // optional
template <class T, class Enable = void>
struct FieldCodec;

template <class T>
concept HasVisitRefs = requires(T& t, const std::function<void(Object*&)>& f) { FieldCodec<T>::visitRefs(t, f); };

template <class T>
void visitFieldRefs(T& value, const std::function<void(Object*&)>& visit) {
    if constexpr (HasVisitRefs<T>) FieldCodec<T>::visitRefs(value, visit);
}

// Enum names: specialise EnumNames<E> (see FURROW_ENUM) to bind enums by name.
template <class E>
struct EnumNames {
    static constexpr bool known = false;
};

// True when v is one of E's named values; any value passes for an enum without names.
template <class E>
bool enumHasValue(int v) {
    if constexpr (EnumNames<E>::known) {
        for (const auto& named : EnumNames<E>::values())
            if (named.second == v) return true;
        return false;
    } else {
        return true;
    }
}

template <class T>
class Binder;

template <class T>
const TypeInfo& typeInfo();

// ---------------------------------------------------------------------------------
template <class T>
class Binder {
public:
    explicit Binder(TypeInfo& info) : info_(info) {}

    template <class F>
    Binder& field(std::string name, F T::*member);

    // A field of state kept outside the instances, visible to scene data and the
    // driver through any instance: S::get() yields the state at each access, so the
    // field follows whichever state is current (S's own choice, say the running
    // engine's).
    template <class S, class F>
    Binder& staticField(std::string name, F S::*member);

    template <class R>
    Binder& method(std::string name, R (T::*fn)());
    template <class R, class A>
    Binder& method(std::string name, R (T::*fn)(A));

    // Takes every field and method of a registered base class.
    template <class Base>
    Binder& inherit();

    TypeInfo& info() { return info_; }

private:
    TypeInfo& info_;
};

// Converts a message argument to a method's parameter type.
template <class A>
struct ArgTraits;

namespace detail {
template <class T>
concept Bindable = requires(Binder<T>& b) { T::bind(b); };
void startRoutineFor(Component* owner, Routine&& routine);
std::string demangledName(const char* mangled);
}  // namespace detail

template <class T>
const TypeInfo& typeInfo();

}  // namespace furrow

#include "platform/scene/TypeRegistry.inl"
