/*
 * Binds the probe's fields and methods to the names by which the engine reaches them; mountDowns
 * and clicks stay unbound, for C++ tests to read.
 */
#include "Probe.h"

namespace furrow::testing {
void Probe::bind(Binder<Probe>& b) {
    b.field("label", &Probe::label)
        .field("count", &Probe::count)
        .field("speed", &Probe::speed)
        .field("target", &Probe::target)
        .field("updates", &Probe::updates)
        .method("Bump", &Probe::Bump)
        .method("Add", &Probe::Add)
        .method("Say", &Probe::Say)
        .method("Aim", &Probe::Aim)
        .method("click", &Probe::click);
}
}  // namespace furrow::testing
