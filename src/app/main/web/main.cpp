// The browser build's entry: the page's address gives the command line.
//   ?autopilot=level:N | idle:N | campaign    the autopilot, as --autopilot --level N [--idle] / --campaign
//   ?script=PATH                              driver commands from PATH on the same site, as --script
//   ?args=OPTIONS                             further options, separated by spaces (--stats, --frames 600)
// Saved progress lives in /furrow, kept in the page's IndexedDB. Standard output (the
// driver's and the autopilot's JSON lines) goes to the browser console, and a last line
// {"exit":STATUS} says the program ended.
#include <emscripten.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Options.h"
#include "app/Program.h"
#include "app/ProgramTypes.h"
#include "platform/scene/TypeRegistry.h"
#include "platform/store/web/PersistentFiles.h"

namespace {

constexpr const char* kDataFolder = "/furrow";
constexpr const char* kScriptFile = "/tmp/driver-script.txt";

EM_JS(char*, pageQuery, (), { return allocateUTF8(window.location.search || ""); });

std::string decodeComponent(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += char(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> parseQuery(std::string query) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!query.empty() && query[0] == '?') query.erase(0, 1);
    std::stringstream in(query);
    std::string part;
    while (std::getline(in, part, '&')) {
        if (part.empty()) continue;
        auto eq = part.find('=');
        out.emplace_back(decodeComponent(part.substr(0, eq)), eq == std::string::npos ? "" : decodeComponent(part.substr(eq + 1)));
    }
    return out;
}

// Only a path on the page's own site: a link from elsewhere cannot make the page run
// another site's commands against the player's saved progress.
bool sameSitePath(const std::string& path) {
    return !path.empty() && path.find("://") == std::string::npos && path.rfind("//", 0) != 0 &&
           path.find('\\') == std::string::npos && path.find(':') == std::string::npos;
}

// The words of the command line the address asks for; false with a reason.
bool argumentsFromQuery(std::vector<std::string>& args, std::string& why) {
    char* raw = pageQuery();
    const std::string query = raw ? raw : "";
    std::free(raw);
    for (const auto& [key, value] : parseQuery(query)) {
        if (key == "autopilot") {
            auto colon = value.find(':');
            const std::string kind = value.substr(0, colon);
            const std::string level = colon == std::string::npos ? "" : value.substr(colon + 1);
            if (kind == "campaign" && level.empty()) {
                args.insert(args.end(), {"--autopilot", "--campaign"});
            } else if ((kind == "level" || kind == "idle") && !level.empty()) {
                args.insert(args.end(), {"--autopilot", "--level", level});
                if (kind == "idle") args.emplace_back("--idle");
            } else {
                why = "autopilot=" + value + " is not level:N, idle:N or campaign";
                return false;
            }
        } else if (key == "script") {
            if (!sameSitePath(value)) {
                why = "script=" + value + " is not a path on this site";
                return false;
            }
            std::remove(kScriptFile);
            emscripten_wget(value.c_str(), kScriptFile);
            if (FILE* f = std::fopen(kScriptFile, "rb")) {
                std::fclose(f);
            } else {
                why = "cannot fetch the script '" + value + "'";
                return false;
            }
            args.insert(args.end(), {"--script", kScriptFile});
        } else if (key == "args") {
            std::stringstream words(value);
            for (std::string w; words >> w;) args.push_back(w);
        } else {
            why = "unknown page parameter '" + key + "' (autopilot, script or args)";
            return false;
        }
    }
    return true;
}

}  // namespace

int main() {
    furrow::app::registerProgramTypes(furrow::TypeRegistry::get());
    std::vector<std::string> args{"--assets", "/assets", "--data-dir", kDataFolder};
    std::string why;
    if (!furrow::web::mountPersistentFolder(kDataFolder, why))
        std::cerr << "furrow: " << why << "; progress is kept for this visit only\n";
    int status = 2;
    if (!argumentsFromQuery(args, why)) {
        std::cerr << "furrow: " << why << "\n";
    } else if (auto parsed = furrow::app::parseOptions(args); !parsed.ok()) {
        std::cerr << "furrow: " << parsed.error << "\n";
    } else {
        try {
            status = furrow::app::runProgram(parsed.options, std::cin, std::cout, std::cerr);
        } catch (const std::exception& e) {
            std::cerr << "furrow: " << e.what() << "\n";
            status = 1;
        }
    }
    std::cout << "{\"exit\":" << status << "}" << std::endl;
    return status;
}
