/*
 * Stores a material's named, typed values and fills them from a JSON file. Setters go through
 * slot(), which finds or creates the property and bumps the version; getters go through read(),
 * which checks the kind and leaves the caller to supply a default. Both report a problem once per
 * material through warnOnce() and carry on. loadFile() uses the same setters as running code, so
 * values from a file meet the same checks. Palette colours live in a separate list that overrides
 * the main colour only when asked for by name.
 */
#include "platform/render/Material.h"

#include <cmath>
#include <fstream>

#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/scene/SceneFile.h"

namespace furrow {

// These words also end the warnOnce() keys for kind mismatches, so two kinds sharing a word would
// silence each other's warnings.
const char* materialPropertyKindName(MaterialPropertyKind k) {
    switch (k) {
        case MaterialPropertyKind::Color: return "colour";
        case MaterialPropertyKind::Float: return "float";
        case MaterialPropertyKind::Vector: return "vector";
        case MaterialPropertyKind::Texture: return "texture";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "?";
}

namespace {
// One NaN or infinite component is enough to refuse the whole value.
bool finite(const Color& c) { return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a); }
bool finite(const glm::vec4& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w); }
}  // namespace

Material::Material(std::string name, std::string shader) : name_(std::move(name)), shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::create(std::string name, std::string shader) {
    return std::make_shared<Material>(std::move(name), std::move(shader));
}

// Copies the lists directly instead of through the setters, so the clone starts again at version 1
// with no warnings recorded. Version numbers therefore compare only within one material, not
// between a copy and its source.
std::shared_ptr<Material> Material::clone() const {
    auto m = std::make_shared<Material>(name_ + " (copy)", shader_);
    m->properties_ = properties_;
    m->paletteColors_ = paletteColors_;
    return m;
}

// The key decides what counts as the same problem; the text may differ. Keys start with "set:",
// "get:" or "nan:", so a bad write does not hide a later bad read of the same property.
void Material::warnOnce(std::string key, std::string text) const {
    if (warned_.insert(std::move(key)).second) log::warn("material '", name_, "': ", text);
}

// A linear search by exact name. Names stay unique because slot() adds a property only after this
// finds none.
const Material::Property* Material::find(std::string_view property) const {
    for (const Property& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

// Logs nothing for a missing property, unlike the getters, so it suits code that needs to probe
// first.
std::optional<MaterialPropertyKind> Material::kindOf(std::string_view property) const {
    if (const Property* p = find(property)) return p->kind;
    return std::nullopt;
}

// The pointer returned points into properties_, and creating another property may move that
// storage. Write through it at once, as the setters do, and don't keep it.
Material::Property* Material::slot(std::string_view property, MaterialPropertyKind kind) {
    if (property.empty()) {
        warnOnce("set:", "a property needs a name; nothing set");
        return nullptr;
    }
    if (const Property* found = find(property)) {
        if (found->kind != kind) {
            // The wanted kind is part of the key: writing a colour property as a float and later
            // as a vector gives two warnings, while repeating either gives no more.
            warnOnce("set:" + std::string(property) + materialPropertyKindName(kind),
                     std::string("property '") + std::string(property) + "' is a " + materialPropertyKindName(found->kind) +
                         ", not a " + materialPropertyKindName(kind) + "; left unchanged");
            return nullptr;
        }
        // Counts the write before the caller makes it, and even when the new value equals the old
        // one.
        ++version_;
        // The cast is sound because slot() is not const, so the material reached through it is
        // being modified legitimately; it lets find() serve both readers and writers.
        return const_cast<Property*>(found);
    }
    Property p;
    p.name = std::string(property);
    p.kind = kind;
    properties_.push_back(std::move(p));
    ++version_;
    return &properties_.back();
}

const Material::Property* Material::read(std::string_view property, MaterialPropertyKind kind) const {
    const Property* p = find(property);
    if (!p) {
        warnOnce("get:" + std::string(property), "no property '" + std::string(property) + "'");
        return nullptr;
    }
    if (p->kind != kind) {
        warnOnce("get:" + std::string(property) + materialPropertyKindName(kind),
                 std::string("property '") + std::string(property) + "' is a " + materialPropertyKindName(p->kind) +
                     ", read as a " + materialPropertyKindName(kind));
        return nullptr;
    }
    return p;
}

// The value is checked before slot() is called, since slot() creates the property and bumps the
// version; the other order would leave a default-valued property behind after a refused write.
// setFloat() and setVector() keep the same order.
void Material::setColor(std::string_view property, const Color& c) {
    if (!finite(c)) {
        warnOnce("nan:" + std::string(property), "colour for '" + std::string(property) + "' is not finite; left unchanged");
        return;
    }
    if (Property* p = slot(property, MaterialPropertyKind::Color)) p->color = c;
}

void Material::setFloat(std::string_view property, float v) {
    if (!std::isfinite(v)) {
        warnOnce("nan:" + std::string(property), "value for '" + std::string(property) + "' is not finite; left unchanged");
        return;
    }
    if (Property* p = slot(property, MaterialPropertyKind::Float)) p->value = v;
}

void Material::setVector(std::string_view property, const glm::vec4& v) {
    if (!finite(v)) {
        warnOnce("nan:" + std::string(property), "vector for '" + std::string(property) + "' is not finite; left unchanged");
        return;
    }
    if (Property* p = slot(property, MaterialPropertyKind::Vector)) p->vector = v;
}

// A null texture is accepted: the property then exists with no texture, so getTexture() returns
// null without the missing-property warning.
void Material::setTexture(std::string_view property, std::shared_ptr<Texture> t) {
    if (Property* p = slot(property, MaterialPropertyKind::Texture)) p->texture = std::move(t);
}

Color Material::getColor(std::string_view property) const {
    const Property* p = read(property, MaterialPropertyKind::Color);
    return p ? p->color : Color{};
}

float Material::getFloat(std::string_view property) const {
    const Property* p = read(property, MaterialPropertyKind::Float);
    return p ? p->value : 0.0f;
}

glm::vec4 Material::getVector(std::string_view property) const {
    const Property* p = read(property, MaterialPropertyKind::Vector);
    return p ? p->vector : glm::vec4(0.0f);
}

std::shared_ptr<Texture> Material::getTexture(std::string_view property) const {
    const Property* p = read(property, MaterialPropertyKind::Texture);
    return p ? p->texture : nullptr;
}

// Looks first because an unset main colour is normal and must not log. When the property exists
// with another kind, getColor() still warns and gives the default.
Color Material::mainColor() const {
    const Property* p = find(kMainColor);
    return p ? getColor(kMainColor) : Color{};
}

Color Material::mainColorIn(std::string_view palette) const {
    if (!palette.empty())
        for (const auto& [name, c] : paletteColors_)
            if (name == palette) return c;
    return mainColor();
}

// Overwrites an existing entry so that each palette name appears once; mainColorIn() stops at the
// first match and would never reach a later duplicate.
void Material::setPaletteColor(std::string palette, const Color& c) {
    for (auto& [name, old] : paletteColors_)
        if (name == palette) {
            old = c;
            ++version_;
            return;
        }
    paletteColors_.emplace_back(std::move(palette), c);
    ++version_;
}

std::shared_ptr<Texture> Material::mainTexture() const {
    const Property* p = find(kMainTexture);
    return p ? getTexture(kMainTexture) : nullptr;
}

// ---------------------------------------------------------------------------------
std::shared_ptr<Material> Material::loadFile(const std::filesystem::path& file, AssetCache& cache, std::string& error) {
    std::vector<LoadError> errors;
    auto doc = SceneLoader::parseFile(file, errors);
    if (!doc) {
        // Only the first parse error is passed on; the generic text covers a failure that recorded
        // none.
        error = errors.empty() ? "cannot read material '" + file.string() + "'" : errors.front().text();
        return nullptr;
    }
    if (!doc->is_object()) {
        error = "material '" + file.string() + "': expected a JSON object";
        return nullptr;
    }
    const Json& j = *doc;
    const std::string where = "material file '" + file.string() + "'";
    std::string shader = "standard";
    if (j.contains("shader")) {
        if (j["shader"].is_string()) shader = j["shader"].get<std::string>();
        else log::warn(where, ": 'shader' must be a name; using \"standard\"");
    }
    // The name is the file name without folder or extension: "materials/dirt.json" gives "dirt".
    auto m = Material::create(file.stem().string(), shader);
    LoadContext ctx(file.string());
    auto bad = [&](const std::string& prop, const std::string& why) {
        log::warn(where, ": property '", prop, "' ", why, "; skipped");
    };
    auto texture = [&](const std::string& prop, const Json& v) {
        if (!v.is_string()) return bad(prop, "needs a texture path");
        std::string err;
        auto t = cache.load<Texture>(v.get<std::string>(), err);
        // A texture that fails to load costs only this property; the material is still returned.
        if (!t) return bad(prop, err);
        m->setTexture(prop, t);
    };
    auto color = [&](const std::string& prop, const Json& v) {
        Color c;
        try {
            FieldCodec<Color>::read(v, c, ctx);
        } catch (const BindError& e) {
            return bad(prop, e.what());
        }
        m->setColor(prop, c);
    };
    // The main colour and texture are read before "properties", so a "_MainColor" colour entry
    // there replaces "color", while one of another kind is refused by slot() with a warning.
    if (j.contains("color")) color(kMainColor, j["color"]);
    if (j.contains("texture")) texture(kMainTexture, j["texture"]);
    if (j.contains("palettes")) {
        if (!j["palettes"].is_object()) {
            log::warn(where, ": 'palettes' must be an object of colours by palette name; none read");
        } else {
            for (auto it = j["palettes"].begin(); it != j["palettes"].end(); ++it) {
                Color c;
                try {
                    FieldCodec<Color>::read(it.value(), c, ctx);
                } catch (const BindError& e) {
                    bad("palettes." + it.key(), e.what());
                    // Skips this palette only; the ones after it are still read.
                    continue;
                }
                m->setPaletteColor(it.key(), c);
            }
        }
    }
    if (j.contains("properties")) {
        if (!j["properties"].is_object()) {
            log::warn(where, ": 'properties' must be an object; none read");
        } else {
            for (auto it = j["properties"].begin(); it != j["properties"].end(); ++it) {
                const std::string& prop = it.key();
                const Json& entry = it.value();
                // With exactly one member, begin() below is the kind and its value. An empty
                // object has no begin() to read, and two members would leave the kind ambiguous.
                if (!entry.is_object() || entry.size() != 1) {
                    bad(prop, "needs exactly one of \"color\", \"float\", \"vector\" or \"texture\"");
                    continue;
                }
                const std::string kind = entry.begin().key();
                const Json& v = entry.begin().value();
                if (kind == "color") {
                    color(prop, v);
                } else if (kind == "float") {
                    if (!v.is_number()) bad(prop, "needs a number");
                    else m->setFloat(prop, v.get<float>());
                } else if (kind == "vector") {
                    // Components not given stay 0, so [1, 2] becomes (1, 2, 0, 0).
                    glm::vec4 vec(0.0f);
                    if (!v.is_array() || v.empty() || v.size() > 4) {
                        bad(prop, "needs an array of one to four numbers");
                        continue;
                    }
                    // One non-number refuses the whole vector, so a half-read one is never stored.
                    bool ok = true;
                    for (std::size_t i = 0; i < v.size(); ++i) {
                        if (!v[i].is_number()) ok = false;
                        else vec[int(i)] = v[i].get<float>();
                    }
                    if (!ok) bad(prop, "needs an array of one to four numbers");
                    else m->setVector(prop, vec);
                } else if (kind == "texture") {
                    texture(prop, v);
                } else {
                    bad(prop, "has unknown kind '" + kind + "'");
                }
            }
        }
    }
    return m;
}

}  // namespace furrow
