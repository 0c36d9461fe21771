#pragma once
// Scene files and templates (JSON), and the binding of their values.
//
// A scene file: { "objects": [ OBJECT, ... ] }. A template file is one OBJECT.
// OBJECT:
//   { "name": "Tractor", "tag": "Player", "layer": 8, "active": true,
//     "position": [x, y, z], "rotation": [pitch, yaw, roll] (degrees) or [x, y, z, w],
//     "scale": [x, y, z] or a number, "keepAcrossLoads": false,
//     "components": [ { "type": "Class", "enabled": true, "fields": { "name": value } } ],
//     "children": [ OBJECT, ... ],
//     "template": "vehicles/tractor",            // assets/templates/vehicles/tractor.json
//     "overrides": { "Body/Wheel": { "active": false, "fields": { "Class": { ... } } } },
//     "repeat": { "count": [nx, ny, nz], "step": [dx, dy, dz] } }
// With "template", the object is built from the template first; its own keys then
// replace the template root's name, tag, layer, active flag and pose, its components
// are added, its children appended, and each override applies to the object at that
// path inside the copy ("" is the copy's root).
// With "repeat", the object is built nx x ny x nz times, copy (i, j, k) moved by
// (i dx, j dy, k dz) (with a single count n, copy i moved by i x step) and named "<name>_<index>", the index
// counting x fastest: a field of tiles is one object with its size in one place.
// Each count is 1 to 100000, and the repeats of one scene (nested ones multiplied,
// templates included) make at most 100000 copies in all. Objects nest at most 64 deep,
// template roots counted.
//
// References in field values:
//   object      "/Root/Child" from the scene's roots; "Child/Leaf" or "." relative to
//               the root of the template the value belongs to (the scene in a scene file)
//   component   an object path, optionally "#Class"; without it, the first component of
//               the field's type
//   template    "@templates/ui/hitpoint" for a field that holds an object to copy:
//               a dormant copy of that template, shared and never live
//   asset       a path below assets/, per asset field type
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneObject.h"
#include "platform/scene/TypeRegistry.h"

namespace furrow {

struct LoadError {
    std::string file;
    std::string objectPath;
    std::string field;
    std::string message;
    std::string text() const;
};

class LoadContext {
public:
    explicit LoadContext(std::string file) : file_(std::move(file)) {}
    const std::string& file() const { return file_; }
    // The file an error is reported in: the scene's, and the innermost template's
    // file being built, so a fault in a level file names that file too.
    std::string where() const;
    void error(std::string objectPath, std::string field, std::string message);
    const std::vector<LoadError>& errors() const { return errors_; }
    bool failed() const { return !errors_.empty(); }

    // Where the value being read sits, for errors and relative paths.
    struct Site {
        SceneObject* object = nullptr;
        SceneObject* base = nullptr;   // root for relative paths (null: the scene's roots)
        std::string objectPath;
        std::string field;
        std::string file;   // where() when the reference was read; empty: the scene's file
    };
    Site site;

    struct Deferred {
        std::string path;
        Site site;
        std::function<void(SceneObject*, std::string_view)> assign;
    };
    void defer(std::string path, std::function<void(SceneObject*, std::string_view)> assign);
    // Resolves every deferred reference against roots; unresolved ones are errors.
    void resolve(const std::vector<SceneObject*>& roots);

    std::vector<std::string> templateStack;   // to refuse a template that includes itself
    int depth = 0;                            // objects being built, outermost first
    long long copies = 0;                     // made by repeats so far, across the whole scene
    // Each template file is read once per scene however many objects start from it.
    struct ParsedTemplate {
        std::shared_ptr<Json> doc;
        std::vector<LoadError> errors;
    };
    std::map<std::string, ParsedTemplate> templates;

private:
    std::string file_;
    std::vector<LoadError> errors_;
    std::vector<Deferred> deferred_;
};

class SceneLoader {
public:
    static constexpr int kMaxDepth = 64;
    static constexpr long long kMaxCopies = 100000;

    explicit SceneLoader(std::filesystem::path assetsDir);

    struct Result {
        std::vector<std::unique_ptr<SceneObject>> roots;   // dormant, not yet in a scene
        std::vector<LoadError> errors;
        bool ok() const { return errors.empty(); }
    };
    // Reads and parses a JSON file; a parse error is reported with its position.
    static std::shared_ptr<Json> parseFile(const std::filesystem::path& file, std::vector<LoadError>& errors);
    Result buildScene(const Json& document, const std::string& fileLabel);
    Result loadSceneFile(const std::filesystem::path& file);
    // One dormant instance of a template, references resolved inside it.
    Result loadTemplate(const std::string& templateName);

    const std::filesystem::path& assetsDir() const { return assetsDir_; }

private:
    // Builds node (as often as its "repeat" asks) and hands each object to sink.
    void buildRepeated(const Json& node, LoadContext& ctx, const std::string& parentPath, SceneObject* base,
                       const std::function<void(std::unique_ptr<SceneObject>)>& sink);
    std::unique_ptr<SceneObject> buildObject(const Json& node, LoadContext& ctx, const std::string& parentPath,
                                             SceneObject* base, bool templateRoot = false);
    void applyObjectKeys(SceneObject& o, const Json& node, LoadContext& ctx, bool isTemplateRoot);
    void addComponents(SceneObject& o, const Json& list, LoadContext& ctx, SceneObject* base);
    void applyOverrides(SceneObject& root, const Json& overrides, LoadContext& ctx);
    std::shared_ptr<Json> templateJson(const std::string& name, LoadContext& ctx);

    std::filesystem::path assetsDir_;
};

// Binds one JSON object of field values onto a component; errors go to ctx.
void bindFields(Component& component, const Json& fields, LoadContext& ctx);
// Sets one field from a JSON value at run time (the driver); references resolve
// against the running scene. Returns an error text, empty on success.
std::string setFieldNow(Component& component, std::string_view field, const Json& value);
Json getField(const Component& component, std::string_view field, bool* found = nullptr);
Json describeObject(const SceneObject& object, bool recursive);

}  // namespace furrow
