/*
 * Pulls the chase camera in when scenery stands between it and the point it looks at. Refresh()
 * caches large visible meshes as oriented boxes, and lateUpdate() tests the line from look point
 * to camera against them. It corrects the pose it finds on the object, so the FollowCamera beside
 * it must have placed the camera first. Between refreshes a moving object is tested where it last
 * stood.
 */
#include "game/camera/ChaseView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/render/Renderer.h"
#include "platform/vehicle/FollowCamera.h"

namespace game {
namespace {

// Entry fraction of the segment p + t d (t in 0..1) into a box centred at 0 with half
// sizes h, or a value above 1 when it misses. A segment starting inside does not count.
float enter(glm::vec3 p, glm::vec3 d, glm::vec3 h) {
    // lo..hi is the stretch of the segment inside every slab so far. On one axis, p -5, d 10 and h
    // 1 give 0.4..0.6, so entry is at 0.4.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, and the axis matters only if p
        // lies outside them.
        if (std::fabs(d[i]) < 1e-6f) {
            if (p[i] < -h[i] || p[i] > h[i]) return 2.0f;
            continue;
        }
        float a = (-h[i] - p[i]) / d[i], b = (h[i] - p[i]) / d[i];
        if (a > b) std::swap(a, b);
        lo = std::max(lo, a);
        hi = std::min(hi, b);
        if (lo > hi) return 2.0f;
    }
    // lo stays 0 when the segment starts inside, which is reported as a miss.
    return lo > 0.0f ? lo : 2.0f;
}

}  // namespace

void ChaseView::bind(furrow::Binder<ChaseView>& b) {
    b.field("margin", &ChaseView::margin)
     .field("nearest", &ChaseView::nearest)
     .field("minSize", &ChaseView::minSize)
     .field("minHeight", &ChaseView::minHeight)
     .field("refreshInterval", &ChaseView::refreshInterval)
     .field("ignore", &ChaseView::ignore)
     .method("Refresh", &ChaseView::Refresh);
}

void ChaseView::Refresh() {
    nextRefresh_ = furrow::engine().clock().unscaledTime + std::max(0.1f, refreshInterval);
    boxes_.clear();
    furrow::Scene& scene = furrow::engine().scene();
    std::vector<furrow::SceneObject*> stack(scene.roots().rbegin(), scene.roots().rend());
    while (!stack.empty()) {
        furrow::SceneObject* o = stack.back();
        stack.pop_back();
        // Children are pushed only at the end of the loop, so skipping an inactive or ignored
        // object drops its whole subtree.
        if (!o->activeInScene()) continue;
        if (std::any_of(ignore.begin(), ignore.end(), [o](const auto& r) { return r.get() == o; })) continue;
        if (auto* m = o->getComponent<furrow::MeshRenderer>(); m && m->visible() &&
            (m->mesh == furrow::MeshShape::Box || m->mesh == furrow::MeshShape::Cylinder || m->mesh == furrow::MeshShape::Model)) {
            const glm::vec3 size = glm::abs(o->lossyScale());
            if (std::max(size.x, size.z) >= minSize && size.y >= minHeight) boxes_.push_back({o->position(), o->rotation(), size * 0.5f});
        }
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
    }
}

float ChaseView::clearFraction(glm::vec3 from, glm::vec3 to) const {
    float best = 1.0f;
    const glm::vec3 d = to - from;
    for (const Box& b : boxes_) {
        // Turning the segment into the box's frame leaves fractions along it unchanged, so results
        // from different boxes compare directly.
        const glm::quat inv = glm::inverse(b.rotation);
        const float t = enter(inv * (from - b.centre), inv * d, b.half);
        best = std::min(best, t);
    }
    return best;
}

void ChaseView::lateUpdate() {
    auto* chase = object().getComponent<furrow::FollowCamera>();
    if (!chase || !chase->enabled() || !chase->target) return;
    if (furrow::engine().clock().unscaledTime >= nextRefresh_) Refresh();
    const glm::vec3 look = chase->lookPoint();
    const glm::vec3 at = object().position();
    const float length = glm::length(at - look);
    // Also keeps the division by length below away from zero, given a nearest of zero or more.
    if (!(length > nearest)) return;
    const float t = clearFraction(look, at);
    if (t >= 1.0f) return;
    // Just short of the occluder, but never into the vehicle; a little up, over it.
    const float keep = std::max(nearest, t * length - margin) / length;
    glm::vec3 pulled = look + (at - look) * std::min(1.0f, keep);
    // With length 10, t 0.5, margin 0.5 and nearest 3, keep is 0.45 and the lift 1.1 m.
    pulled.y += (1.0f - keep) * 2.0f;
    object().setPosition(pulled);
    // The lift changes the angle to the look point, so the camera is aimed again.
    object().lookAt(look);
}

}  // namespace game
