/*
 * Binds Recorder's fields and methods to the names by which scene files, setFieldNow, sendMessage
 * and callLater reach them; lastText stays unbound.
 */
#include "TestBehaviours.h"

namespace furrow::testing {
void Recorder::bind(Binder<Recorder>& b) {
    b.field("label", &Recorder::label)
        .field("count", &Recorder::count)
        .field("speed", &Recorder::speed)
        .field("target", &Recorder::target)
        .field("targets", &Recorder::targets)
        .method("Bump", &Recorder::Bump)
        .method("Add", &Recorder::Add)
        .method("Say", &Recorder::Say)
        .method("Blink", &Recorder::Blink);
}
}  // namespace furrow::testing
