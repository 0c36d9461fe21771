/*
 * Answers from the machine's own state whether the internet is probably in reach. A forced answer
 * wins; otherwise the kernel's IPv4 and IPv6 route tables are searched for a usable default route,
 * and the interface list is consulted only when neither has one. A source that cannot be read
 * counts as "no", so the probe falls through to the next.
 */
#include "platform/net/Reachability.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <fstream>
#include <sstream>
#include <string>

namespace furrow {
namespace {

constexpr unsigned kRouteUp = 0x1;       // RTF_UP
constexpr unsigned kRouteReject = 0x200;  // RTF_REJECT: an "unreachable" placeholder route

// Streamed to the end because files under /proc report a size of 0. A file that cannot be opened
// gives an empty string, in which the parsers find no route.
std::string slurp(const char* file) {
    std::ifstream in(file);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

bool interfaceUp() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return false;
    bool up = false;
    for (ifaddrs* a = list; a && !up; a = a->ifa_next) {
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING)) {
            continue;
        }
        if (a->ifa_addr->sa_family == AF_INET) up = true;
        if (a->ifa_addr->sa_family == AF_INET6) {
            auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            // Plain assignment is enough: the loop stops once `up` is true, so it is still false
            // here.
            up = !IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr);  // every up link has one of these
        }
    }
    freeifaddrs(list);
    return up;
}

}  // namespace

bool ipv4RoutesHaveDefault(std::string_view table) {
    std::istringstream in{std::string(table)};
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string iface, dest, gateway;
        unsigned flags = 0;
        if (!(f >> iface >> dest >> gateway >> std::hex >> flags)) continue;
        // Flags are hexadecimal text: "0003" has the up bit and passes, "0201" also carries the
        // reject bit and does not.
        if (iface != "lo" && dest == "00000000" && (flags & kRouteUp) && !(flags & kRouteReject)) return true;
    }
    return false;
}

bool ipv6RoutesHaveDefault(std::string_view table) {
    // Columns: dest, dest prefix, source, source prefix, next hop, metric, refcount, use, flags, iface.
    std::istringstream in{std::string(table)};
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream f(line);
        std::string dest, destLen, src, srcLen, hop, metric, ref, use, iface;
        unsigned flags = 0;
        if (!(f >> dest >> destLen >> src >> srcLen >> hop >> metric >> ref >> use >> std::hex >> flags >> iface)) continue;
        // The length matters too: the single address ::/128 also has 32 zeros, but a length of
        // "80".
        if (iface != "lo" && destLen == "00" && dest == std::string(32, '0') && (flags & kRouteUp) && !(flags & kRouteReject)) return true;
    }
    return false;
}

bool Reachability::isReachable() const {
    int f = forced_.load();
    if (f >= 0) return f == 1;
    return ipv4RoutesHaveDefault(slurp("/proc/net/route")) || ipv6RoutesHaveDefault(slurp("/proc/net/ipv6_route")) ||
           interfaceUp();
}

// The condition tests whether a value is present, not the value: false is stored as 0, nullopt as
// -1.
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
