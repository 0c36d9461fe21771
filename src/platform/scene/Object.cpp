/*
 * Gives each Object a slot and generation, recycles slots after destruction and tells whether such
 * a pair still names a living object.
 */
#include "platform/scene/Object.h"

#include <vector>

namespace furrow {
namespace {
struct Slot {
    std::uint32_t generation = 1;
    bool used = false;
};
struct Table {
    std::vector<Slot> slots;
    std::vector<std::uint32_t> freeSlots;
};
Table& table() {
    // Built on first use, so it is ready even for an Object constructed during static
    // initialisation.
    static Table t;
    return t;
}
}  // namespace

Object::Object() {
    auto& t = table();
    if (!t.freeSlots.empty()) {
        slot_ = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot_ = static_cast<std::uint32_t>(t.slots.size());
        t.slots.emplace_back();
    }
    t.slots[slot_].used = true;
    generation_ = t.slots[slot_].generation;
}

Object::~Object() {
    auto& t = table();
    auto& s = t.slots[slot_];
    s.used = false;
    // A Ref to slot 5, generation 1 goes dead here; the next Object in slot 5 gets generation 2.
    ++s.generation;
    t.freeSlots.push_back(slot_);
}

bool detail::isAlive(std::uint32_t slot, std::uint32_t generation) {
    auto& t = table();
    return slot < t.slots.size() && t.slots[slot].used && t.slots[slot].generation == generation;
}

}  // namespace furrow
