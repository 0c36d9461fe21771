/*
 * Turns JSON scene and template files into dormant object trees, and reads or sets component
 * fields by name on objects that already exist. Text is parsed, JSON nodes become objects with
 * their components, children and overrides, and references between objects are queued meanwhile
 * and looked up once the trees stand. One LoadContext is shared by a whole build: its site tells
 * where work is going on, so it is set before values are read, and its error list decides at the
 * end whether the result is kept. Problems in the data are collected rather than ending the load
 * at the first one.
 */
#include "platform/scene/SceneFile.h"

#include <fstream>
#include <sstream>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/JsonLimits.h"
#include "platform/scene/Scene.h"

namespace furrow {

// Joins the non-empty parts with colons, for example "farm.json: object /Barn: field tag: ..."; an
// empty path or field leaves no gap.
std::string LoadError::text() const {
    std::string out = file;
    if (!objectPath.empty()) out += ": object " + objectPath;
    if (!field.empty()) out += ": field " + field;
    out += ": " + message;
    return out;
}

// Names the file an error belongs to: the loaded file, plus the innermost template being built.
// With scenes/farm.json building the template cow this gives "scenes/farm.json (in
// templates/cow.json)".
std::string LoadContext::where() const {
    if (templateStack.empty()) return file_;
    const std::string inner = std::filesystem::path("templates/" + templateStack.back() + ".json").lexically_normal().string();
    // A template loaded on its own is already the file being reported.
    if (file_.size() >= inner.size() && file_.compare(file_.size() - inner.size(), inner.size(), inner) == 0) return file_;
    return file_ + " (in " + inner + ")";
}

void LoadContext::error(std::string objectPath, std::string field, std::string message) {
    errors_.push_back({where(), std::move(objectPath), std::move(field), std::move(message)});
}

// The site is copied, because the shared one moves on to other objects before resolve runs. The
// file label is fixed now for the same reason: by then the template stack has been popped and
// where() would no longer name the template.
void LoadContext::defer(std::string path, std::function<void(SceneObject*, std::string_view)> assign) {
    deferred_.push_back({std::move(path), site, std::move(assign)});
    deferred_.back().site.file = where();
}

// Runs after the trees are built, so a reference may point at an object that comes later in the
// file. A failed entry adds an error under the site saved with it, and the remaining entries are
// still tried.
void LoadContext::resolve(const std::vector<SceneObject*>& roots) {
    for (auto& d : deferred_) {
        std::string path = d.path;
        std::string cls;
        // "/Barn/Door#Hinge" splits into the path "/Barn/Door" and the class "Hinge". Without a
        // '#' the class stays empty. Object names with '#' or '/' are refused in buildObject
        // because of this syntax.
        if (auto hash = path.find('#'); hash != std::string::npos) {
            cls = path.substr(hash + 1);
            path = path.substr(0, hash);
        }
        SceneObject* target = nullptr;
        // An absolute path is matched by hand against the new roots, as they hang under no common
        // parent yet: "/Barn/Door" looks for a root named Barn and then for Door below it. A root
        // of the right name without that child does not end the search, so a second root called
        // Barn gets its turn.
        if (!path.empty() && path.front() == '/') {
            std::string_view rest(path);
            rest.remove_prefix(1);
            auto slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            for (auto* r : roots)
                if (r->name() == first && (target = tail.empty() ? r : r->find(tail))) break;
            // Objects kept across loads are reachable from the next scene too.
            if (!target && Engine::exists()) target = Engine::get().scene().find(path);
        } else if (d.site.base) {
            // Inside a template the base is the template's own root, so every instance finds its
            // own parts and not those of a sibling instance.
            target = d.site.base->find(path);
        } else {
            // With no base, a relative path starts at a root name, just like an absolute one
            // without the slash, but there is no fallback to the running scene.
            std::string_view rest(path);
            auto slash = rest.find('/');
            std::string_view first = rest.substr(0, slash);
            std::string_view tail = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
            for (auto* r : roots)
                if (r->name() == first && (target = tail.empty() ? r : r->find(tail))) break;
        }
        if (!target) {
            errors_.push_back({d.site.file.empty() ? file_ : d.site.file, d.site.objectPath, d.site.field,
                               "reference to a missing object '" + d.path + "'"});
            continue;
        }
        // The assign callback may refuse the target it was given; its BindError is reported at the
        // field that held the reference.
        try {
            d.assign(target, cls);
        } catch (const BindError& e) {
            errors_.push_back({d.site.file.empty() ? file_ : d.site.file, d.site.objectPath, d.site.field, e.what()});
        }
    }
    deferred_.clear();
}

namespace detail {
// A path starting with "@templates/" (11 characters, hence substr(11)) names a template and not a
// scene object. It is fetched from the asset cache and assigned at once, with nothing left for
// resolve. Other paths are deferred, and the adapter drops the class part, which an object
// reference has no use for.
void deferObjectRef(LoadContext& ctx, std::string path, std::function<void(SceneObject*)> assign) {
    if (path.rfind("@templates/", 0) == 0) {
        std::string error;
        SceneObject* t = assetCache().templateObject(path.substr(11), error);
        if (!t) throwBind(error);
        assign(t);
        return;
    }
    ctx.defer(std::move(path), [assign = std::move(assign)](SceneObject* o, std::string_view) { assign(o); });
}

// Passes the class part through to the callback, which gets an empty view when the path has no
// '#'.
void deferComponentRef(LoadContext& ctx, std::string path, std::function<void(SceneObject*, std::string_view)> assign) {
    ctx.defer(std::move(path), std::move(assign));
}
}  // namespace detail

// ---- parsing ----

std::shared_ptr<Json> SceneLoader::parseFile(const std::filesystem::path& file, std::vector<LoadError>& errors) {
    // Each failure adds one error and returns null, so a caller needs to test only the pointer.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({file.string(), "", "", "cannot open the file"});
        return nullptr;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    // Nesting is measured on the raw text, so a file that is too deep is refused before
    // Json::parse builds any values from it.
    if (std::string deep = jsonNestingError(text); !deep.empty()) {
        errors.push_back({file.string(), "", "", "malformed JSON: " + deep});
        return nullptr;
    }
    try {
        return std::make_shared<Json>(Json::parse(text));
    } catch (const Json::parse_error& e) {
        errors.push_back({file.string(), "", "", std::string("malformed JSON: ") + e.what()});
        return nullptr;
    }
}

SceneLoader::SceneLoader(std::filesystem::path assetsDir) : assetsDir_(std::move(assetsDir)) {}

SceneLoader::Result SceneLoader::loadSceneFile(const std::filesystem::path& file) {
    Result r;
    auto doc = parseFile(file, r.errors);
    if (!doc) return r;
    return buildScene(*doc, file.string());
}

// Takes an already parsed document; fileLabel is used only in error messages. The result holds
// either roots or errors, never both, though both are empty for an empty "objects" array.
SceneLoader::Result SceneLoader::buildScene(const Json& document, const std::string& fileLabel) {
    Result r;
    LoadContext ctx(fileLabel);
    if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
        ctx.error("", "", "a scene file is a JSON object with an \"objects\" array");
        r.errors = ctx.errors();
        return r;
    }
    for (auto it = document.begin(); it != document.end(); ++it)
        if (it.key() != "objects" && it.key() != "scene" && it.key() != "about")
            ctx.error("", it.key(), "unknown key in a scene file");
    for (auto& node : document["objects"])
        buildRepeated(node, ctx, "", nullptr, [&](std::unique_ptr<SceneObject> o) { r.roots.push_back(std::move(o)); });
    // resolve needs plain pointers while r.roots keeps the ownership. It must come after the loop
    // above, when all roots exist, and before the errors are copied, since missing references add
    // to them.
    std::vector<SceneObject*> roots;
    for (auto& o : r.roots) roots.push_back(o.get());
    ctx.resolve(roots);
    r.errors = ctx.errors();
    if (!r.errors.empty()) r.roots.clear();  // nothing half-loaded stays
    return r;
}

// Wraps the name in a node that only says "template", so a template loaded alone takes the same
// path as one placed in a scene, with the same checks for self-inclusion and depth.
SceneLoader::Result SceneLoader::loadTemplate(const std::string& templateName) {
    Result r;
    LoadContext ctx("templates/" + templateName + ".json");
    Json node = {{"template", templateName}};
    auto o = buildObject(node, ctx, "", nullptr);
    // There are no scene roots to offer here. Relative references use the template's root as base,
    // and absolute ones can only be found in the running scene.
    ctx.resolve({});
    r.errors = ctx.errors();
    if (o && r.errors.empty()) r.roots.push_back(std::move(o));
    return r;
}

std::shared_ptr<Json> SceneLoader::templateJson(const std::string& name, LoadContext& ctx) {
    // Each template file is parsed once per context, and a failed parse is remembered as well. The
    // stored errors are reported again on every use, so a second instance of a broken template
    // fails visibly too and the file is not read again.
    auto [it, fresh] = ctx.templates.try_emplace(name);
    auto& parsed = it->second;
    if (fresh) parsed.doc = parseFile(assetsDir_ / "templates" / (name + ".json"), parsed.errors);
    for (auto& e : parsed.errors) ctx.error(ctx.site.objectPath, "template", e.text());
    return parsed.doc;
}

namespace {
// A key missing from this list is reported as unknown, so a new object key has to be added here as
// well as where it is read. "repeat" is consumed by buildRepeated before the node reaches
// buildObject.
const char* kObjectKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale", "components",
                             "children", "template", "overrides", "keepAcrossLoads", "about", "repeat"};
bool knownObjectKey(const std::string& k) {
    for (auto* n : kObjectKeys)
        if (k == n) return true;
    return false;
}
}  // namespace

// Builds one object, or a line or grid of copies when the node has "repeat", and hands each to
// sink, which takes ownership. Scene roots and children both come through here, so repeats can
// nest.
void SceneLoader::buildRepeated(const Json& node, LoadContext& ctx, const std::string& parentPath, SceneObject* base,
                                const std::function<void(std::unique_ptr<SceneObject>)>& sink) {
    if (!node.is_object() || !node.contains("repeat")) {
        if (auto o = buildObject(node, ctx, parentPath, base)) sink(std::move(o));
        return;
    }
    const std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "?";
    const std::string path = parentPath + "/" + name;
    const Json& rep = node["repeat"];
    // Data from disk decides the count, so it is bounded before anything is built.
    int count[3] = {1, 1, 1};
    // With count 3 and step (1, 0, 2) the copies sit at offsets (0,0,0), (1,0,2) and (2,0,4). With
    // three counts, each axis of step is scaled by its own index.
    bool line = false;   // a single count steps the whole vector per copy
    glm::vec3 step(0.0f);
    if (!rep.is_object() || !rep.contains("count")) {
        ctx.error(path, "repeat", "expected {\"count\": n or [nx, ny, nz], \"step\": [dx, dy, dz]}");
        return;
    }
    const Json& c = rep["count"];
    // Read wide, so a count past the integer range is refused instead of wrapping.
    auto readCount = [&](const Json& v, int& out) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned() ? (v.get<std::uint64_t>() < 1 || v.get<std::uint64_t>() > std::uint64_t(kMaxCopies))
                                   : (v.get<long long>() < 1 || v.get<long long>() > kMaxCopies)) {
            ctx.error(path, "repeat", "a count is 1 to " + std::to_string(kMaxCopies) + ", not " + v.dump());
            return false;
        }
        out = v.get<int>();
        return true;
    };
    // readCount returns false both for a wrong type, which it does not report, and for a number
    // out of range, which it does. Comparing the error count shows which it was, so the general
    // message is added only when nothing more exact was said.
    const std::size_t errorsAtCount = ctx.errors().size();
    bool ok = false;
    if (c.is_number_integer()) ok = readCount(c, count[0]), line = true;
    else if (c.is_array() && c.size() == 3) ok = readCount(c[0], count[0]) && readCount(c[1], count[1]) && readCount(c[2], count[2]);
    if (!ok) {
        if (ctx.errors().size() == errorsAtCount)
            ctx.error(path, "repeat", "expected n or [nx, ny, nz], whole numbers from 1 to " + std::to_string(kMaxCopies));
        return;
    }
    // The total is checked as well as each count, since counts within the limit can multiply past
    // it. ctx.copies adds up over the whole file: an outer repeat of 10 around an inner one of 20
    // costs 10 + 10 * 20 = 210, because the inner node is built again for each outer copy.
    const long long copies = static_cast<long long>(count[0]) * count[1] * count[2];
    if (copies > kMaxCopies || ctx.copies + copies > kMaxCopies) {
        ctx.error(path, "repeat", copies > kMaxCopies
                                      ? "makes " + std::to_string(copies) + " copies, more than " + std::to_string(kMaxCopies)
                                      : "the repeats of this file, nested ones multiplied, make more than " +
                                            std::to_string(kMaxCopies) + " copies in all");
        return;
    }
    // Charged before building, so that repeats nested inside these copies are measured against
    // what is left.
    ctx.copies += copies;
    for (auto it = rep.begin(); it != rep.end(); ++it)
        if (it.key() != "count" && it.key() != "step") ctx.error(path, "repeat." + it.key(), "unknown key in a repeat");
    if (rep.contains("step")) {
        try {
            FieldCodec<glm::vec3>::read(rep["step"], step, ctx);
        } catch (const BindError& e) {
            ctx.error(path, "repeat.step", e.what());
            return;
        }
    }
    // Without "repeat" the node describes a single copy. It is taken out once here and the same
    // JSON serves every copy.
    Json single = node;
    single.erase("repeat");
    int index = 0;
    const std::size_t errorsBefore = ctx.errors().size();
    // The x index runs fastest. For counts [2, 1, 3] and step (1, 5, 10), the copy with i = 1, j =
    // 0, k = 2 has index 5 and offset (1, 0, 20).
    for (int k = 0; k < count[2]; ++k)
        for (int j = 0; j < count[1]; ++j)
            for (int i = 0; i < count[0]; ++i, ++index) {
                auto o = buildObject(single, ctx, parentPath, base);
                if (!o) return;
                // The suffix is added even for a count of 1, so "Post" becomes "Post_0" and
                // references must use that name. The offset is added to the position the node or
                // its template already set.
                o->setName(o->name() + "_" + std::to_string(index));
                o->setLocalPosition(o->localPosition() + (line ? step * float(i) : step * glm::vec3(float(i), float(j), float(k))));
                sink(std::move(o));
                if (ctx.errors().size() != errorsBefore) return;   // every copy would repeat the same errors
            }
}

// Builds one object and, by recursion, its template and children. Null means the node could not be
// built at all; lesser errors are recorded and the object is still returned, so the rest of the
// node gets checked too. templateRoot marks the top node of a template file, which becomes the
// base for relative paths in it.
std::unique_ptr<SceneObject> SceneLoader::buildObject(const Json& node, LoadContext& ctx, const std::string& parentPath,
                                                      SceneObject* base, bool templateRoot) {
    std::string name = node.is_object() && node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
    std::string myPath = parentPath + "/" + (name.empty() ? "?" : name);
    if (!node.is_object()) {
        ctx.error(parentPath.empty() ? "/" : parentPath, "", "an object must be a JSON object");
        return nullptr;
    }
    // Building recurses per level, so the depth is bounded before the stack is.
    if (ctx.depth >= kMaxDepth) {
        ctx.error(myPath, "children", "objects nest deeper than " + std::to_string(kMaxDepth) + " levels (templates included)");
        return nullptr;
    }
    // Counts the level for as long as this call runs and gives it back on every return path. An
    // object made from a template takes two levels, one for its own node and one for the
    // template's.
    struct Level {
        int& depth;
        explicit Level(int& d) : depth(++d) {}
        ~Level() { --depth; }
    } level(ctx.depth);
    for (auto it = node.begin(); it != node.end(); ++it)
        if (!knownObjectKey(it.key())) ctx.error(myPath, it.key(), "unknown key on an object");

    std::unique_ptr<SceneObject> o;
    SceneObject* myBase = base;
    if (node.contains("template")) {
        if (!node["template"].is_string()) {
            ctx.error(myPath, "template", "expected a template name");
            return nullptr;
        }
        std::string tname = node["template"].get<std::string>();
        // The stack holds the templates being built right now, so a cycle such as A, B, A is
        // caught at the second A. Using one template many times side by side is fine, as its name
        // is popped when it is done.
        for (auto& t : ctx.templateStack)
            if (t == tname) {
                ctx.error(myPath, "template", "template '" + tname + "' includes itself");
                return nullptr;
            }
        auto tj = templateJson(tname, ctx);
        if (!tj) return nullptr;
        if (tj->contains("template")) {
            // A template may itself start from another template; the chain is checked above.
        }
        // The template is built whole before this node's own keys are applied, so values given at
        // the place of use win over the template's. The base is null because paths in the template
        // must not see the surrounding objects.
        ctx.templateStack.push_back(tname);
        std::string savedFile = ctx.site.objectPath;
        o = buildObject(*tj, ctx, parentPath, nullptr, true);
        ctx.templateStack.pop_back();
        if (!o) return nullptr;
        myBase = o.get();
        // Without a name of its own the instance keeps the template's, and the path for later
        // messages follows whichever name won.
        if (!name.empty()) o->setName(name);
        myPath = parentPath + "/" + o->name();
        // Relative paths inside the template were deferred with the template's root as
        // base; it is this object now.
    } else {
        o = std::make_unique<SceneObject>(name.empty() ? "Object" : name);
        if (name.empty()) ctx.error(myPath, "name", "every object needs a name");
        else if (name.find('/') != std::string::npos || name.find('#') != std::string::npos)
            ctx.error(myPath, "name", "an object name may not hold '/' or '#'");
        if (!base) myBase = nullptr;
    }
    // Relative paths written in a template resolve against that template's root.
    SceneObject* relBase = node.contains("template") || templateRoot ? o.get() : base;
    // Building the template above has moved the shared site to its inner objects, so it is set for
    // this object before any of its own values are read.
    ctx.site.object = o.get();
    ctx.site.base = relBase;
    ctx.site.objectPath = myPath;
    applyObjectKeys(*o, node, ctx, node.contains("template"));
    if (node.contains("components")) addComponents(*o, node["components"], ctx, relBase);
    if (node.contains("children")) {
        if (!node["children"].is_array()) ctx.error(myPath, "children", "expected an array of objects");
        else
            for (auto& child : node["children"])
                buildRepeated(child, ctx, myPath, relBase,
                              [&](std::unique_ptr<SceneObject> c) { Scene::linkDormantChild(*o, std::move(c)); });
    }
    // Overrides come last, so their paths can also reach children and components this node has
    // just added to the template's.
    if (node.contains("overrides")) {
        if (!node.contains("template")) ctx.error(myPath, "overrides", "overrides need a template");
        else {
            ctx.site.base = o.get();
            applyOverrides(*o, node["overrides"], ctx);
        }
    }
    // A template root's relative references resolve against this instance.
    (void)myBase;
    return o;
}

// Only keys that are present change the object. That lets the same code serve a new object, a
// template instance and an override, with everything unmentioned left as it was.
void SceneLoader::applyObjectKeys(SceneObject& o, const Json& node, LoadContext& ctx, bool) {
    const std::string& path = ctx.site.objectPath;
    // Returns true only when the key exists and was read, so the variables below, some of them
    // uninitialised, are used only when filled. The type of the variable picks the codec.
    auto readWith = [&](const char* key, auto& value) {
        if (!node.contains(key)) return false;
        try {
            FieldCodec<std::decay_t<decltype(value)>>::read(node[key], value, ctx);
            return true;
        } catch (const BindError& e) {
            ctx.error(path, key, e.what());
            return false;
        }
    };
    std::string tag;
    if (readWith("tag", tag)) o.setTag(tag);
    int layer = 0;
    if (readWith("layer", layer)) {
        if (layer < 0 || layer > 31) ctx.error(path, "layer", "a layer is 0 to 31");
        else o.setLayer(layer);
    }
    bool active = true;
    if (readWith("active", active)) o.setActive(active);
    bool keep = false;
    // Only true has an effect: an instance that says false does not undo a true from its template.
    if (readWith("keepAcrossLoads", keep) && keep) o.setKeepAcrossLoads(true);
    glm::vec3 p;
    if (readWith("position", p)) o.setLocalPosition(p);
    glm::quat q;
    if (readWith("rotation", q)) o.setLocalRotation(q);
    // A single number scales all axes alike, so 2 means (2, 2, 2); anything else is read as a
    // vector.
    if (node.contains("scale")) {
        if (node["scale"].is_number()) o.setLocalScale(glm::vec3(node["scale"].get<float>()));
        else {
            glm::vec3 s;
            if (readWith("scale", s)) o.setLocalScale(s);
        }
    }
}

// A faulty entry is reported and skipped while the rest of the list is still added. base is the
// object that relative references in the fields start from.
void SceneLoader::addComponents(SceneObject& o, const Json& list, LoadContext& ctx, SceneObject* base) {
    const std::string path = ctx.site.objectPath;
    if (!list.is_array()) {
        ctx.error(path, "components", "expected an array of components");
        return;
    }
    for (auto& cj : list) {
        if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string()) {
            ctx.error(path, "components", "each component needs a \"type\"");
            continue;
        }
        std::string type = cj["type"].get<std::string>();
        const TypeInfo* info = TypeRegistry::get().find(type);
        // A registered type that is no component, or has no create function, is reported just like
        // an unknown name.
        if (!info || !info->isComponent || !info->create) {
            ctx.error(path, type, "unknown component class '" + type + "'");
            continue;
        }
        for (auto it = cj.begin(); it != cj.end(); ++it)
            if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
                ctx.error(path, type + "." + it.key(), "unknown key on a component (fields go under \"fields\")");
        Component* c = o.addComponent(*info);
        if (!c) continue;
        // Only a Behaviour can be switched off; on other components a boolean here is accepted and
        // changes nothing.
        if (cj.contains("enabled")) {
            if (!cj["enabled"].is_boolean()) ctx.error(path, type + ".enabled", "expected true or false");
            else if (auto* b = dynamic_cast<Behaviour*>(c)) b->setEnabled(cj["enabled"].get<bool>());
        }
        if (cj.contains("fields")) {
            ctx.site.base = base;
            ctx.site.objectPath = path;
            bindFields(*c, cj["fields"], ctx);
        }
    }
}

// Each key is a path below root, with the empty key meaning root itself. Changes are applied in
// turn, so after an override renames an object, keys visited later are looked up under the new
// name.
void SceneLoader::applyOverrides(SceneObject& root, const Json& overrides, LoadContext& ctx) {
    const std::string rootPath = ctx.site.objectPath;
    if (!overrides.is_object()) {
        ctx.error(rootPath, "overrides", "expected a JSON object of path: changes");
        return;
    }
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        SceneObject* target = it.key().empty() ? &root : root.find(it.key());
        std::string tpath = rootPath + (it.key().empty() ? "" : "/" + it.key());
        if (!target) {
            ctx.error(tpath, "overrides", "no object at '" + it.key() + "' in the template");
            continue;
        }
        const Json& change = it.value();
        if (!change.is_object()) {
            ctx.error(tpath, "overrides", "expected a JSON object");
            continue;
        }
        ctx.site.object = target;
        ctx.site.objectPath = tpath;
        ctx.site.base = &root;
        // Collects the keys that applyObjectKeys may see, so an override cannot bring in
        // "children", "template" or "keepAcrossLoads". Components and fields are handled
        // separately below.
        Json keys = Json::object();
        for (auto kv = change.begin(); kv != change.end(); ++kv) {
            if (kv.key() == "fields") continue;
            if (kv.key() == "components") continue;
            if (kv.key() == "name" || kv.key() == "tag" || kv.key() == "layer" || kv.key() == "active" ||
                kv.key() == "position" || kv.key() == "rotation" || kv.key() == "scale")
                keys[kv.key()] = kv.value();
            else
                ctx.error(tpath, kv.key(), "unknown key in an override");
        }
        if (keys.contains("name") && keys["name"].is_string()) target->setName(keys["name"].get<std::string>());
        applyObjectKeys(*target, keys, ctx, false);
        // Components are added before fields are bound, so "fields" can also address a component
        // that this same override adds.
        if (change.contains("components")) addComponents(*target, change["components"], ctx, &root);
        if (change.contains("fields")) {
            const Json& f = change["fields"];
            if (!f.is_object()) {
                ctx.error(tpath, "fields", "expected { \"Class\": { field: value } }");
                continue;
            }
            for (auto cls = f.begin(); cls != f.end(); ++cls) {
                Component* c = target->getComponent(cls.key());
                if (!c) {
                    ctx.error(tpath, cls.key(), "the object has no component '" + cls.key() + "' to override");
                    continue;
                }
                bindFields(*c, cls.value(), ctx);
            }
        }
    }
}

// Writes the JSON values into the registered fields of the component. A field that fails to bind
// is reported and the others are still set.
void bindFields(Component& component, const Json& fields, LoadContext& ctx) {
    const TypeInfo& t = component.type();
    const std::string path = ctx.site.objectPath;
    if (!fields.is_object()) {
        ctx.error(path, t.name, "fields must be a JSON object");
        return;
    }
    // Field readers take an untyped pointer, so it must come from the TypeInfo that owns the
    // fields and not straight from the Component pointer.
    void* self = t.fromComponent(&component);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        const FieldInfo* f = t.findField(it.key());
        std::string where = t.name + "." + it.key();
        if (!f) {
            ctx.error(path, where, "unknown field of " + t.name);
            continue;
        }
        // Set before the read, because a reference field may be deferred during it and the saved
        // site is what names the field if the target turns out to be missing.
        ctx.site.field = where;
        try {
            f->read(self, it.value(), ctx);
        } catch (const BindError& e) {
            ctx.error(path, where, e.what());
        }
    }
    // Cleared so that whatever uses the site next is not reported under the last field bound here.
    ctx.site.field.clear();
}

// Sets one field on an existing component and returns an empty string on success or the first
// error as text. A context of its own is used, and references are resolved before returning,
// against the running scene's roots if an engine exists.
std::string setFieldNow(Component& component, std::string_view field, const Json& value) {
    const TypeInfo& t = component.type();
    const FieldInfo* f = t.findField(field);
    if (!f) return t.name + " has no field '" + std::string(field) + "'";
    LoadContext ctx("(driver)");
    ctx.site.object = &component.object();
    ctx.site.objectPath = component.object().path();
    ctx.site.field = t.name + "." + std::string(field);
    try {
        f->read(t.fromComponent(&component), value, ctx);
    } catch (const BindError& e) {
        return ctx.site.field + ": " + e.what();
    }
    std::vector<SceneObject*> roots;
    if (Engine::exists()) roots = Engine::get().scene().roots();
    ctx.resolve(roots);
    if (ctx.failed()) return ctx.errors().front().text();
    return {};
}

// An unknown field gives JSON null. A caller that must tell this from a field whose value is
// itself null passes found, which may be left null otherwise.
Json getField(const Component& component, std::string_view field, bool* found) {
    const TypeInfo& t = component.type();
    const FieldInfo* f = t.findField(field);
    if (found) *found = f != nullptr;
    if (!f) return nullptr;
    return f->write(t.fromConstComponent(&component));
}

namespace {
// Each object's path is its parent's plus its name, and every subtree is moved into its
// parent, never copied: the work grows with the size of the answer, not with depth cubed.
Json describeAt(const SceneObject& o, const std::string& path, bool recursive) {
    // The result is a description and not a node to load back: "path" and "activeInScene" are not
    // object keys the loader accepts, and rotation is given as Euler angles.
    Json j;
    j["name"] = o.name();
    j["path"] = path;
    j["tag"] = o.tag();
    j["layer"] = o.layer();
    j["active"] = o.activeSelf();
    j["activeInScene"] = o.activeInScene();
    glm::vec3 p = o.position();
    j["position"] = {p.x, p.y, p.z};
    glm::vec3 e = o.eulerAngles();
    j["rotation"] = {e.x, e.y, e.z};
    Json comps = Json::array();
    for (auto& c : o.components()) {
        Json cj;
        cj["type"] = c->typeName();
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        Json fields = Json::object();
        for (auto& f : c->type().fields) fields[f.name] = f.write(c->type().fromConstComponent(c.get()));
        cj["fields"] = std::move(fields);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json kids = Json::array();
    // The shape of "children" depends on recursive: full objects when it is true, bare name
    // strings when it is false.
    for (auto* c : o.children()) {
        if (recursive) kids.push_back(describeAt(*c, path + "/" + c->name(), true));
        else kids.push_back(c->name());
    }
    j["children"] = std::move(kids);
    return j;
}
}  // namespace

// Asks the object for its path once; descendants extend it, so below "/Barn" a child Door gets
// "/Barn/Door".
Json describeObject(const SceneObject& o, bool recursive) { return describeAt(o, o.path(), recursive); }

}  // namespace furrow
