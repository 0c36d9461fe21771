/*
 * Loads the ordered list of scene names from a JSON file and accepts it whole or not at all. The
 * path comes from one function and the other reads, parses and checks the file in turn, stopping
 * at the first problem with a message that names the file and, for a bad entry, its position.
 */
#include "app/BuildList.h"

#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

namespace furrow::app {

std::filesystem::path buildListPath(const std::filesystem::path& assetsDir) {
    return assetsDir / "scenes" / "build.json";
}

std::optional<std::vector<std::string>> readBuildList(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = file.string() + ": cannot open the build list";
        return std::nullopt;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(buffer.str());
    } catch (const nlohmann::json::parse_error& e) {
        error = file.string() + ": malformed JSON: " + e.what();
        return std::nullopt;
    }
    // The object test comes first because the key lookups after it need an object.
    if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array()) {
        error = file.string() + ": a build list is a JSON object with a \"scenes\" array of names";
        return std::nullopt;
    }
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < doc["scenes"].size(); ++i) {
        const auto& n = doc["scenes"][i];
        if (!n.is_string() || n.get<std::string>().empty()) {
            error = file.string() + ": scenes[" + std::to_string(i) + "]: expected a scene name";
            return std::nullopt;
        }
        // A name is a file below scenes/: nothing that climbs out of it.
        const std::string name = n.get<std::string>();
        if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos || name == "." || name == "..") {
            error = file.string() + ": scenes[" + std::to_string(i) + "]: '" + name + "' is not a plain scene name";
            return std::nullopt;
        }
        // insert reports false for a name already seen, so ["Yard", "Empty", "Yard"] fails at
        // scenes[2].
        if (!seen.insert(name).second) {
            error = file.string() + ": scenes[" + std::to_string(i) + "]: '" + name + "' is listed twice";
            return std::nullopt;
        }
        // Names are kept in file order, since the position is the build index.
        names.push_back(name);
    }
    return names;
}

}  // namespace furrow::app
