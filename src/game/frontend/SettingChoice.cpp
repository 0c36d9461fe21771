/*
 * Makes a button cycle through a list of values, with the settings store as the only memory of the
 * choice. current reads the keys and finds the matching entry, choose splits an entry and writes
 * its parts back, and Next and Previous only work out the index to pass. One choice may span
 * several keys, its parts joined by 'x'. The label is rebuilt in every update, so a change made to
 * the keys elsewhere also shows.
 */
#include "game/frontend/SettingChoice.h"

#include <charconv>

#include "platform/log/Log.h"
#include "platform/runtime/Engine.h"
#include "platform/scene/SceneObject.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"

namespace game {
namespace {

// Returns exactly count parts (one for a count of 0), so callers can index them by key. For two
// keys "1920x1080" gives "1920" and "1080", while "1920" gives "1920" and an empty part.
std::vector<std::string> partsOf(const std::string& value, std::size_t count) {
    if (count <= 1) return {value};
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        const std::size_t x = value.find('x', from);
        parts.push_back(value.substr(from, x == std::string::npos ? std::string::npos : x - from));
        from = x == std::string::npos ? value.size() : x + 1;
    }
    parts.push_back(value.substr(std::min(from, value.size())));
    return parts;
}

}  // namespace

void SettingChoice::bind(furrow::Binder<SettingChoice>& b) {
    b.inherit<furrow::ui::Button>()
     .field("caption", &SettingChoice::caption)
     .field("keys", &SettingChoice::keys)
     .field("values", &SettingChoice::values)
     .field("labels", &SettingChoice::labels)
     .field("intValues", &SettingChoice::intValues)
     .field("defaultValue", &SettingChoice::defaultValue)
     .field("label", &SettingChoice::label)
     .method("Next", &SettingChoice::Next)
     .method("Previous", &SettingChoice::Previous);
}

void SettingChoice::awake() {
    Button::awake();
    if (!label)
        if (auto* child = object().find("Label")) label = child->getComponent<furrow::ui::Text>();
    if (keys.empty() || values.empty())
        furrow::log::warn("SettingChoice on ", object().path(), ": no keys or no values; it changes nothing");
    addListener([this] { Next(); });
    show();
}

int SettingChoice::current() const {
    const furrow::SettingsStore& s = furrow::engine().settings();
    std::string stored;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const std::string& key = keys[i];
        std::string part;
        // A missing key takes only its own part of the default, so stored and default parts can
        // mix.
        if (!s.hasKey(key)) part = partsOf(defaultValue, keys.size())[i];
        else if (intValues) part = std::to_string(s.getInt(key));
        else part = s.getString(key);
        stored += (i ? "x" : "") + part;
    }
    for (std::size_t i = 0; i < values.size(); ++i)
        if (values[i] == stored) return int(i);
    return -1;
}

void SettingChoice::choose(int index) {
    if (values.empty() || keys.empty()) return;
    const int n = int(values.size());
    // Wraps both ways: with 4 values, 4 becomes 0 and -1 becomes 3. The added n is needed because
    // % keeps the sign of a negative index.
    index = ((index % n) + n) % n;
    furrow::SettingsStore& s = furrow::engine().settings();
    const auto parts = partsOf(values[std::size_t(index)], keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (!intValues) {
            s.setString(keys[i], parts[i]);
            continue;
        }
        int v = 0;
        const auto* end = parts[i].data() + parts[i].size();
        if (std::from_chars(parts[i].data(), end, v).ptr != end) {
            furrow::log::warn("SettingChoice on ", object().path(), ": value '", values[std::size_t(index)],
                              "' is not a whole number for ", keys[i]);
            return;
        }
        s.setInt(keys[i], v);
    }
    show();
}

void SettingChoice::Next() { choose(current() + 1); }

void SettingChoice::Previous() {
    const int at = current();
    // From an unlisted value this goes to the first entry; passing -2 would wrap to the last but
    // one.
    choose(at < 0 ? 0 : at - 1);
}

bool SettingChoice::step(int direction) {
    if (!isInteractable()) return false;
    if (direction > 0) Next();
    else Previous();
    return true;
}

void SettingChoice::update() { show(); }

void SettingChoice::show() {
    auto* text = label.get();
    if (!text) return;
    const int at = current();
    // A stored value that is not in the list is shown as the first entry.
    const std::size_t i = at < 0 ? 0 : std::size_t(at);
    const std::string shown = i < labels.size() ? labels[i] : (i < values.size() ? values[i] : std::string());
    std::string line = caption.empty() ? shown : caption + ": " + shown;
    if (text->text != line) text->text = std::move(line);
}

}  // namespace game
