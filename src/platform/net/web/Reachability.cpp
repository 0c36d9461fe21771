// In the browser, whether the internet can be reached is the browser's own answer
// (navigator.onLine); the page may not read the machine's routes. The route-table
// parsers are desktop-only.
#include "platform/net/Reachability.h"

#include <emscripten.h>

namespace furrow {
namespace {

EM_JS(int, browserOnline, (), { return navigator.onLine ? 1 : 0; });

}  // namespace

bool Reachability::isReachable() const {
    int f = forced_.load();
    if (f >= 0) return f == 1;
    return browserOnline() != 0;
}

void Reachability::force(std::optional<bool> reachable) { forced_ = reachable ? int(*reachable) : -1; }

std::optional<bool> Reachability::forced() const {
    int f = forced_.load();
    if (f < 0) return std::nullopt;
    return f == 1;
}

Reachability& reachability() {
    static Reachability instance;
    return instance;
}

}  // namespace furrow
