/*
 * Loads the scenes and templates under an assets folder and gathers what goes wrong into one
 * report. Scenes are parsed and built first, and their file names are collected to check the build
 * list against; templates follow, through the same loader. A bad file adds errors and the scan
 * moves on to the next. Errors decide the exit status, while warnings are only printed.
 */
#include "app/Validate.h"

#include <algorithm>
#include <set>
#include <system_error>

#include "app/BuildList.h"
#include "platform/runtime/Engine.h"

namespace furrow::app {
namespace fs = std::filesystem;

namespace {

// A folder that does not exist gives an empty list and no error. If listing breaks off midway, one
// error is reported under the label and the files found so far are still returned.
std::vector<fs::path> jsonFiles(const fs::path& dir, bool recursive, ValidationReport& report, const std::string& label) {
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return files;
    auto add = [&](const fs::directory_entry& e) {
        std::error_code fec;
        if (e.is_regular_file(fec) && e.path().extension() == ".json") files.push_back(e.path());
    };
    // Stepping with increment(ec) instead of ++ keeps a file system error from throwing; the loop
    // ends and ec is reported below.
    if (recursive) {
        for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
             !ec && it != end; it.increment(ec))
            add(*it);
    } else {
        for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
             it.increment(ec))
            add(*it);
    }
    if (ec) report.errors.push_back({label, "", "", "cannot list the folder: " + ec.message()});
    // Directory order is unspecified, so sorting keeps the report the same from run to run.
    std::sort(files.begin(), files.end());
    return files;
}

void addErrors(ValidationReport& report, const std::vector<LoadError>& errors, const std::string& label) {
    for (auto e : errors) {
        // The short label replaces the scene's full path; the template part stays.
        auto inner = e.file.find(" (in ");
        // With the label "scenes/farm.json", a file text of "/x/scenes/farm.json (in barn)"
        // becomes "scenes/farm.json (in barn)".
        e.file = inner == std::string::npos ? label : label + e.file.substr(inner);
        report.errors.push_back(std::move(e));
    }
}

}  // namespace

ValidationReport validateAssets(const fs::path& assetsDir) {
    ValidationReport report;
    std::error_code ec;
    if (!fs::is_directory(assetsDir, ec)) {
        report.errors.push_back({assetsDir.string(), "", "", "the assets folder does not exist"});
        return report;
    }
    // A data folder of its own, never opened: validation must not touch the player's settings.
    Engine engine(EngineOptions{.assetsDir = assetsDir, .dataDir = fs::temp_directory_path() / "furrow-validate"});
    SceneLoader loader(assetsDir);

    std::string buildError;
    auto buildList = readBuildList(buildListPath(assetsDir), buildError);
    // An unreadable list is an error, but the files are still checked; only the comparison with
    // the list is skipped.
    if (!buildList) report.errors.push_back({"scenes/build.json", "", "", buildError});

    std::set<std::string> sceneNames;
    for (const fs::path& file : jsonFiles(assetsDir / "scenes", false, report, "scenes")) {
        // The build list shares the folder with the scenes but is not one.
        if (file.filename() == "build.json") continue;
        std::string label = "scenes/" + file.filename().string();
        // Recorded before parsing, so a broken scene counts as present and does not also draw the
        // warning about a missing file.
        sceneNames.insert(file.stem().string());
        ++report.scenes;
        try {
            std::vector<LoadError> errors;
            auto doc = SceneLoader::parseFile(file, errors);
            addErrors(report, errors, label);
            if (!doc) continue;
            auto result = loader.buildScene(*doc, label);
            addErrors(report, result.errors, label);
        } catch (const std::exception& e) {
            // An exception costs only this file: it becomes one error and the loop continues.
            report.errors.push_back({label, "", "", std::string("loading failed: ") + e.what()});
        }
    }
    if (buildList) {
        for (std::size_t i = 0; i < buildList->size(); ++i)
            if (!sceneNames.count((*buildList)[i]))
                report.warnings.push_back("scenes/" + (*buildList)[i] + ".json: listed at build index " +
                                          std::to_string(i) + " but there is no such file yet");
    }

    const fs::path templates = assetsDir / "templates";
    for (const fs::path& file : jsonFiles(templates, true, report, "templates")) {
        // The name is the path below templates without its extension, with forward slashes on
        // every platform: templates/props/barn.json gives "props/barn".
        std::string name = file.lexically_relative(templates).replace_extension().generic_string();
        std::string label = "templates/" + name + ".json";
        ++report.templates;
        try {
            std::vector<LoadError> errors;
            // Parsed once on its own first, so an unreadable file is reported under its label and
            // never reaches the loader.
            if (!SceneLoader::parseFile(file, errors)) {
                addErrors(report, errors, label);
                continue;
            }
            auto result = loader.loadTemplate(name);
            report.errors.insert(report.errors.end(), result.errors.begin(), result.errors.end());
        } catch (const std::exception& e) {
            report.errors.push_back({label, "", "", std::string("loading failed: ") + e.what()});
        }
    }
    return report;
}

int runValidate(const fs::path& assetsDir, std::ostream& out) {
    ValidationReport report = validateAssets(assetsDir);
    for (const auto& e : report.errors) out << e.text() << '\n';
    for (const auto& w : report.warnings) out << "warning: " << w << '\n';
    out << "validate " << assetsDir.string() << ": " << report.scenes << " scene(s), " << report.templates
        << " template(s): ";
    if (report.ok()) out << "ok\n";
    else out << "has errors (" << report.errors.size() << ")\n";
    return report.ok() ? 0 : 1;
}

}  // namespace furrow::app
