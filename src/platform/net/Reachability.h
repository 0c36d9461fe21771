#pragma once
// Whether the machine can probably reach the internet: it has a default route (IPv4
// or IPv6), or a non-loopback interface is up with a routable address. This answers
// from local state only and sends nothing; a forced answer overrides it (the command
// driver and a setting use that to play offline).
#include <atomic>
#include <optional>
#include <string_view>

namespace furrow {

class Reachability {
public:
    bool isReachable() const;
    // nullopt returns to probing the machine.
    void force(std::optional<bool> reachable);
    std::optional<bool> forced() const;

private:
    // -1: probe, 0: forced off, 1: forced on.
    std::atomic<int> forced_{-1};
};

// The process-wide instance the game and the SDK stand-ins consult.
Reachability& reachability();

// Parsers of /proc/net/route and /proc/net/ipv6_route text.
bool ipv4RoutesHaveDefault(std::string_view routeTable);
bool ipv6RoutesHaveDefault(std::string_view routeTable);

}  // namespace furrow
