#pragma once
// Materials: a shader name and named properties of four kinds (colour, float, 4-vector,
// texture). The properties are the contract with the shaders; headless, they are only
// stored. Materials are assets shared by every renderer that uses them, unless a
// renderer takes its own copy (Renderer::material).
//
// Setting a property creates it with that kind; setting it later with another kind,
// or with a value that is not finite, logs one warning naming the material and the
// property and changes nothing. Reading a missing property, or one of another kind,
// logs one warning and gives the kind's default (white, 0, zero vector, no texture).
//
// A material file, assets/materials/<name>.json:
//   { "shader": "rim", "color": [1, 1, 1, 1], "texture": "textures/dirt.png",
//     "properties": { "_RimColor": { "color": "#000000" }, "_SliceAmount": { "float": 0 },
//                     "Hitpoint": { "vector": [0, 0, 0, 0] }, "_Detail": { "texture": "..." } } }
// "color" and "texture" set the main colour and main texture. A bad property is
// reported (file and property) and skipped; the rest of the material loads.
// "palettes": {"colourblind": "#0072b2"} gives the main colour drawn while the player
// has chosen that palette (the settings key "ui.palette"); without an entry the
// material keeps its colour in every palette.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderAssets.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

class Texture;


enum class MaterialPropertyKind { Color, Float, Vector, Texture };
const char* materialPropertyKindName(MaterialPropertyKind k);

class Material {
public:
    static constexpr const char* kMainColor = "_MainColor";
    static constexpr const char* kMainTexture = "_MainTexture";

    struct Property {
        std::string name;
        MaterialPropertyKind kind = MaterialPropertyKind::Float;
        Color color;
        float value = 0.0f;
        glm::vec4 vector{0.0f};
        std::shared_ptr<Texture> texture;
    };

    explicit Material(std::string name = "Material", std::string shader = "standard");
    static std::shared_ptr<Material> create(std::string name = "Material", std::string shader = "standard");
    // Reads a material file; null with error filled when it is not a readable JSON
    // object. Textures load through cache.
    static std::shared_ptr<Material> loadFile(const std::filesystem::path& file, AssetCache& cache, std::string& error);

    // A copy with the same shader and properties (textures shared), named "<name> (copy)".
    std::shared_ptr<Material> clone() const;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    const std::string& shader() const { return shader_; }
    void setShader(std::string s) { shader_ = std::move(s); ++version_; }

    void setColor(std::string_view property, const Color& c);
    void setFloat(std::string_view property, float v);
    void setVector(std::string_view property, const glm::vec4& v);
    void setTexture(std::string_view property, std::shared_ptr<Texture> t);
    Color getColor(std::string_view property) const;
    float getFloat(std::string_view property) const;
    glm::vec4 getVector(std::string_view property) const;
    std::shared_ptr<Texture> getTexture(std::string_view property) const;

    bool hasProperty(std::string_view property) const { return find(property) != nullptr; }
    std::optional<MaterialPropertyKind> kindOf(std::string_view property) const;
    const std::vector<Property>& properties() const { return properties_; }

    // The main colour (white when unset) and main texture (none when unset).
    Color mainColor() const;
    // The main colour as drawn in palette (empty or "default": mainColor()).
    Color mainColorIn(std::string_view palette) const;
    void setPaletteColor(std::string palette, const Color& c);
    void setMainColor(const Color& c) { setColor(kMainColor, c); }
    std::shared_ptr<Texture> mainTexture() const;
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(kMainTexture, std::move(t)); }

    // Bumped by every change, so the drawing can tell when to re-upload.
    std::uint32_t version() const { return version_; }

private:
    const Property* find(std::string_view property) const;
    // The property to write, created when missing; null (after a warning) when it has
    // another kind.
    Property* slot(std::string_view property, MaterialPropertyKind kind);
    const Property* read(std::string_view property, MaterialPropertyKind kind) const;
    void warnOnce(std::string key, std::string text) const;

    std::string name_;
    std::string shader_;
    std::vector<Property> properties_;
    std::vector<std::pair<std::string, Color>> paletteColors_;
    std::uint32_t version_ = 1;
    mutable std::set<std::string> warned_;
};

template <>
struct FieldCodec<std::shared_ptr<Material>> : LazyAssetCodec<Material> {
    static std::string typeName() { return "asset material"; }
};

}  // namespace furrow
