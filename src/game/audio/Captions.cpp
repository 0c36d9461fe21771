/*
 * Rebuilds the caption text every frame from the audio system's list, touching the widgets only
 * when something differs.
 */
#include "game/audio/Captions.h"

#include "game/core/SettingsKeys.h"
#include "platform/audio/AudioSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace game {

void Captions::bind(furrow::Binder<Captions>& b) {
    b.field("text", &Captions::text)
     .field("panel", &Captions::panel)
     .field("seconds", &Captions::seconds)
     .field("lines", &Captions::lines);
}

void Captions::update() {
    furrow::Engine& engine = furrow::engine();
    std::string shown;
    if (engine.settings().getInt(keys::Subtitles, 0) == 1) {
        const double now = engine.clock().unscaledTime;
        const auto& all = furrow::AudioSystem::get().captions();
        int kept = 0;
        for (auto it = all.rbegin(); it != all.rend() && kept < lines; ++it) {
            // Relies on the list running from oldest to newest: the first expired caption ends the
            // search.
            if (now - it->at > double(seconds)) break;
            // Prepends, since the walk goes backwards: "B", then "A", gives "A" above "B".
            shown = it->text + (shown.empty() ? "" : "\n" + shown);
            ++kept;
        }
    }
    if (auto* t = text.get(); t && t->text != shown) t->text = shown;
    // Hiding its own object would stop these updates, so that panel is refused.
    if (auto* p = panel.get(); p && p != &object() && p->activeSelf() == shown.empty()) p->setActive(!shown.empty());
}

}  // namespace game
