/*
 * Turns a scene into draw calls for a world pass and a widget pass. gatherWorld walks the objects
 * once, hands meshes, particles and blob shadows to the world renderer, and collects cameras,
 * which are sorted after the walk to choose the first view. paintWidgets takes the laid-out widget
 * entries in order, clips and tints them, sends rectangles and text to the painter, and ends with
 * the focus ring. Both reach GL textures through textureOf and the shared TextureCache. The
 * collected cameras are raw pointers into the scene, so they are usable only while those
 * components live.
 */
#include "platform/window/SceneDraw.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/render/WidgetMaterial.h"
#include "platform/scene/AssetCache.h"
#include "platform/scene/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollBar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/WidgetLayout.h"

namespace furrow::window {

namespace {

// Unit-mesh heights (metres) at or below which a mesh casts no shadow.
constexpr float kFlatCasterHeight = 0.15f;

Shape shapeOf(MeshShape m) {
    switch (m) {
        case MeshShape::Box: return Shape::Box;
        case MeshShape::Plane: return Shape::Plane;
        case MeshShape::Cylinder: return Shape::Cylinder;
        case MeshShape::Sphere: return Shape::Sphere;
        case MeshShape::Capsule: return Shape::Capsule;
        case MeshShape::Model: return Shape::Box;
    }
    // Reached only by a value outside the enumerators. With no default label in the switch,
    // compilers can warn when a new MeshShape is left out.
    return Shape::Box;
}

// A material's wind bend (its float "_Sway"); none without one.
float swayOf(const Material& m) {
    // The kind is tested before the read, so a "_Sway" of another type counts as no sway. A
    // negative float is raised to 0.
    if (m.kindOf(kSwayProperty) != MaterialPropertyKind::Float) return 0.0f;
    return std::max(0.0f, m.getFloat(kSwayProperty));
}

bool carriesBlobShadow(const SceneObject& o) {
    if (o.compareTag(kBlobShadowTag)) return true;
    // The match is on the type-name string, so renaming that component type would silently drop
    // its shadow. Whether the component is enabled plays no part.
    for (const auto& c : o.components())
        if (c->typeName() == "VehicleController") return true;
    return false;
}

// The ground patch under the meshes at and below o: the box around their corners in o's
// heading (each mesh its scaled unit box), so a long vehicle with a machine behind gets a
// long shadow rather than a disc as wide as it is long.
struct Footprint {
    // The two half vectors run from the centre to the edges, so a corner is centre ± halfRight ±
    // halfForward. The defaults describe a patch one unit square.
    glm::vec3 centre{0.0f}, halfRight{0.5f, 0.0f, 0.0f}, halfForward{0.0f, 0.0f, 0.5f};
};

// Measures the mesh corners along the object's own ground axes rather than world x and z, so the
// patch turns with the object and does not swell when it stands diagonally.
Footprint footprintOf(const SceneObject& o) {
    const glm::mat4 toWorld = o.localToWorld();
    const glm::vec3 origin(toWorld[3]);
    // The object's x axis laid flat on the ground; the y of these 2D vectors holds world z. If
    // that axis points straight up its flat length is near 0 and cannot be normalised, so world x
    // stands in.
    glm::vec2 right(toWorld[0].x, toWorld[0].z);
    right = glm::length(right) > 1e-6f ? glm::normalize(right) : glm::vec2(1.0f, 0.0f);
    // A quarter turn of right within the ground plane: (1, 0) gives (0, 1), which is world +z.
    const glm::vec2 forward(-right.y, right.x);
    // The bounds start inverted so that the first corner replaces both. If they are still inverted
    // after the loop, no visible mesh was found.
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (auto* r : o.getComponentsInChildren<MeshRenderer>()) {
        if (!r->visible()) continue;
        const glm::mat4 m = r->object().localToWorld();
        for (int corner = 0; corner < 8; ++corner) {
            // Bits 0, 1 and 2 of corner pick the sign of x, y and z: corner 5 (binary 101) is
            // (0.5, -0.5, 0.5).
            glm::vec3 c((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f, (corner & 4) ? 0.5f : -0.5f);
            // Taken relative to the object's origin, so uv is an offset along its heading; mid is
            // added back to the origin below.
            glm::vec3 p = glm::vec3(m * glm::vec4(c, 1.0f)) - origin;
            glm::vec2 uv(glm::dot(glm::vec2(p.x, p.z), right), glm::dot(glm::vec2(p.x, p.z), forward));
            lo = glm::min(lo, uv);
            hi = glm::max(hi, uv);
        }
    }
    Footprint f;
    f.centre = {origin.x, 0.0f, origin.z};
    if (lo.x > hi.x) return f;   // nothing drawn below: a small patch at the origin
    // For lo.x = -1 and hi.x = 3, mid.x is 1 and half.x is 2. The floor of 0.25 keeps a very thin
    // object from getting a sliver of shadow.
    const glm::vec2 mid = 0.5f * (lo + hi), half = glm::max(0.5f * (hi - lo), glm::vec2(0.25f));
    // mid is in heading axes, so it is turned back to world axes here. A machine towed behind
    // moves the centre away from the object's origin.
    f.centre += glm::vec3(right.x, 0.0f, right.y) * mid.x + glm::vec3(forward.x, 0.0f, forward.y) * mid.y;
    f.halfRight = glm::vec3(right.x, 0.0f, right.y) * half.x;
    f.halfForward = glm::vec3(forward.x, 0.0f, forward.y) * half.y;
    return f;
}

}  // namespace

SceneDraw::SceneDraw(WorldRenderer& world, Painter2D& painter, TextureCache& textures)
    : world_(world), painter_(painter), textures_(textures) {}

// Gives 0 for a null texture, which paintWidgets relies on to tell a plain panel from a picture.
GLuint SceneDraw::textureOf(const std::shared_ptr<Texture>& t) {
    if (!t) return 0;
    return textures_.get(t, t->version(), t->width(), t->height(), t->pixels().data(), t->pixels().size());
}

// Loads a sprite at its first use and keeps the result for the life of this object. A null result
// is stored too, so a path that failed is not tried again on later frames.
std::shared_ptr<Sprite> SceneDraw::sprite(const std::string& path) {
    auto it = sprites_.find(path);
    if (it != sprites_.end()) return it->second;
    auto s = loadSprite(path);   // reports a failure itself, once here
    sprites_[path] = s;
    return s;
}

CameraView SceneDraw::viewOf(const Camera* camera, glm::ivec2 screen) const {
    // A target of zero height would divide by zero, so it gets an aspect of 1. 1920 x 1080 gives
    // about 1.78.
    float aspect = screen.y > 0 ? float(screen.x) / float(screen.y) : 1.0f;
    CameraView view = CameraView::lookingAt({0.0f, 6.0f, -12.0f}, {0.0f, 0.0f, 0.0f}, aspect);
    // A camera overwrites the default view. Its projectionMatrix is used as it stands, so the
    // aspect worked out above matters only without a camera.
    if (camera) {
        view.view = camera->viewMatrix();
        view.projection = camera->projectionMatrix();
        view.position = camera->object().position();
        view.right = camera->object().right();
        view.up = camera->object().up();
    }
    return view;
}

void SceneDraw::gatherWorld(const Scene& scene, glm::ivec2 screen, const Lighting& lighting) {
    // The cameras come from the same walk as the meshes; the first view is known only
    // after it, and the lists do not depend on it (billboards turn in the shader).
    cameras_.clear();
    // The frame has to be opened before anything is added, so it starts with the default view as a
    // placeholder; setCamera replaces it after the walk.
    world_.beginFrame(viewOf(nullptr, screen), lighting);

    scene.forEachObject([&](SceneObject& o) {
        if (!o.activeInScene()) return;
        for (const auto& c : o.components()) {
            if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
                // This moves on to the object's next component. The blob shadow test after the
                // loop still runs for an object whose renderer is disabled.
                if (!r->enabled()) continue;
                if (r->mesh == MeshShape::Model && reportedModels_.insert(r->model).second)
                    log::warn("model '", r->model, "' on ", o.path(), " is drawn as a box: model files are not read");
                const auto& materials = r->sharedMaterials();
                // The first slot can itself hold null, so each use of material below is guarded.
                const Material* material = materials.empty() ? nullptr : materials.front().get();
                glm::vec4 colour = material ? material->mainColorIn(palette).vec() : glm::vec4(1.0f);
                GLuint texture = material ? textureOf(material->mainTexture()) : 0;
                const glm::mat4 m = o.localToWorld();
                // Slabs lying on the ground (tiles, roads, pads) would only shadow themselves;
                // leaving them out of the shadow map saves most of its fill.
                const float height = std::abs(m[0].y) + std::abs(m[1].y) + std::abs(m[2].y);
                // height is the vertical extent of the scaled, rotated unit box. A 4 x 0.1 x 4
                // slab lying flat gives 0.1 and casts nothing; stood on its side it gives 4 and
                // casts. Exactly 0.15 still counts as flat.
                const bool casts = r->castShadows && height > kFlatCasterHeight;
                world_.addMesh(shapeOf(r->mesh), material, texture, m, colour, casts, material ? swayOf(*material) : 0.0f);
            } else if (auto* cam = dynamic_cast<Camera*>(c.get())) {
                if (cam->enabled()) cameras_.push_back(cam);
            } else if (auto* p = dynamic_cast<ParticleEffect*>(c.get())) {
                if (!p->enabled() || p->particleCount() == 0) continue;
                glm::vec4 colour = p->color.vec();
                GLuint texture = 0;
                if (p->material) {
                    // Particles take the material's own main colour, multiplied by the effect's;
                    // palette is not consulted here as it is for meshes.
                    colour *= p->material->mainColor().vec();
                    texture = textureOf(p->material->mainTexture());
                }
                for (const auto& particle : p->particles()) world_.addParticle(particle.position, p->size, colour, texture);
            }
        }
        // The preset is tested first because footprintOf walks the object's whole subtree.
        // Standing outside the component loop, this adds at most one shadow per object.
        if (world_.looks().blobShadows && carriesBlobShadow(o)) {
            const Footprint f = footprintOf(o);
            world_.addBlobShadow(f.centre, f.halfRight, f.halfForward);
        }
    });
    // A stable sort keeps cameras of equal depth in walk order, so they cannot trade places:
    // depths 0, -1, 0 come out as the second, first and third camera.
    std::stable_sort(cameras_.begin(), cameras_.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    world_.setCamera(viewOf(cameras_.empty() ? nullptr : cameras_.front(), screen));
    textures_.sweep();
}

void SceneDraw::paintWidgets(const Scene& scene, glm::ivec2 screenSize) {
    auto* ui = Engine::exists() ? Engine::get().system<ui::UiSystem>() : nullptr;
    if (!ui) return;
    const glm::vec2 screen(screenSize);
    const auto& entries = ui->layoutNow(scene).entries();
    // Each entry's clip: its nearest scroll-view ancestors' rectangles, intersected.
    std::vector<PixelRect> clips(entries.size(), PixelRect{{-1e9f, -1e9f}, {1e9f, 1e9f}});
    // One forward pass is enough only because a parent stands before its children: a child copies
    // its parent's finished clip. Nested scroll views spanning 0 to 200 and 100 to 300 leave 100
    // to 200. A scroll view's own entry is not cut by its own rectangle.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ui::WidgetEntry& e = entries[i];
        if (e.parent >= 0) {
            const ui::WidgetEntry& p = entries[std::size_t(e.parent)];
            PixelRect c = clips[std::size_t(e.parent)];
            if (p.scroll) {
                c.min = glm::max(c.min, p.screen.min);
                c.max = glm::min(c.max, p.screen.max);
            }
            clips[i] = c;
        }
    }

    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ui::WidgetEntry& e = entries[i];
        // A selectable is kept even at zero alpha, because slider and scroll bar parts over a
        // graphic are drawn without the entry's alpha.
        if (e.alpha <= 0.0f && !e.selectable) continue;
        // Each way out of this loop body after this point must call popClip, including the early
        // continue for gauges; otherwise this clip would stay in force for later widgets.
        painter_.pushClip(clips[i]);
        const PixelRect rect{e.screen.min, e.screen.max};
        // The selectable's state tints a graphic on the same object.
        glm::vec4 tint(1.0f);
        if (e.selectable && e.graphic) {
            // The order sets the priority: disabled beats pressed, and pressed beats hovered.
            // Either the control's own state or the entry's flag can disable it.
            if (!e.selectable->isInteractable() || !e.interactable) tint = look.disabled;
            else if (e.selectable->pressed()) tint = look.pressed;
            else if (e.selectable->hovered()) tint = look.hovered;
            else tint = look.normal;
        }
        if (auto* image = dynamic_cast<ui::Image*>(e.graphic)) {
            // Alpha comes from the entry, which has the groups worked in, and not from
            // image->color.a.
            glm::vec4 colour = glm::vec4(image->color.r, image->color.g, image->color.b, e.alpha) * tint;
            GLuint texture = 0;
            glm::vec4 uv{0, 0, 1, 1};
            std::shared_ptr<Texture> picture;
            // A sprite path takes precedence over image->texture. If the sprite fails to load, the
            // texture is not tried and the image is drawn as a plain colour.
            if (!image->sprite.empty()) {
                if (auto s = sprite(image->sprite)) {
                    picture = s->texture();
                    if (picture) {
                        const FloatRect& r = s->rect();
                        float w = float(picture->width()), h = float(picture->height());
                        // The sprite rectangle counts y from the picture's top while v grows
                        // upwards, hence the flip. In a 256 x 128 picture, a 64 x 32 rectangle at
                        // (64, 0) gives u 0.25 to 0.5 and v 0.75 to 1.
                        uv = {r.x / w, 1.0f - (r.y + r.height) / h, (r.x + r.width) / w, 1.0f - r.y / h};
                    }
                }
            } else if (image->texture) {
                // A picture set in code (a download) is a Texture.
                picture = std::static_pointer_cast<Texture>(image->texture);
            }
            texture = textureOf(picture);
            PixelRect r = rect;
            float fill = image->fill();
            if (fill < 1.0f) {
                // The rectangle and its u range are cut by the same share, so a picture is cropped
                // from the right and not squeezed: a fill of 0.25 on 200 pixels shows the left 50
                // with the left quarter of the picture.
                r.max.x = r.min.x + (r.max.x - r.min.x) * fill;
                uv.z = uv.x + (uv.z - uv.x) * fill;
            }
            glm::vec2 shine(0.0f);
            if (auto* m = image->object().getComponent<WidgetMaterial>()) {
                const WidgetMaterial::Shine band = m->shine();
                shine = {band.centre, band.width};
            }
            const float scale = e.canvas ? e.canvas->scaleAt(screen) : 1.0f;
            const glm::vec2 size = r.max - r.min;
            // The theme: plain panels and buttons get rounded corners and, when solid
            // enough to cast one, a soft shadow; pictures and screen-filling backdrops
            // keep their edges.
            const bool plain = !texture && std::min(size.x, size.y) >= 16.0f * scale &&
                               (size.x < screen.x * 0.95f || size.y < screen.y * 0.95f);
            // At scale 1 on a 1920 x 1080 screen, a 1920 x 60 strip is plain since its height is
            // far below the screen's. A 1920 x 1080 backdrop and a 12-pixel-high line both keep
            // square edges.
            if (plain) {
                // The cap of a quarter of the short side keeps small buttons from turning into
                // pills: at 20 pixels high the radius is 5, not 9.
                const float radius = std::min(panel.cornerRadius * scale, std::min(size.x, size.y) * 0.25f);
                if (colour.a >= 0.6f && std::min(size.x, size.y) >= 40.0f * scale) {
                    const float soft = panel.shadowSoftness * scale;
                    const glm::vec2 drop(0.0f, -panel.shadowDrop * scale);
                    // An opaque panel hides the shadow under it, clear of its corners.
                    const PixelRect cover{r.min + glm::vec2(radius), r.max - glm::vec2(radius)};
                    // Drawn before the panel so that the panel lies on top. With the default look
                    // at scale 1 the shadow grows 5 pixels on each side, sits 3 lower and has
                    // radius 14. The cover is passed only for a fully opaque panel, since a
                    // translucent one would let the gap show through.
                    painter_.roundedRect({r.min - glm::vec2(soft * 0.5f) + drop, r.max + glm::vec2(soft * 0.5f) + drop},
                                         glm::vec4(0.0f, 0.0f, 0.0f, panel.shadowAlpha * colour.a), radius + soft * 0.5f, soft,
                                         {0.0f, 0.0f}, colour.a >= 1.0f ? &cover : nullptr);
                }
                painter_.roundedRect(r, colour, radius, 1.0f, shine);
            } else {
                painter_.rect(r, colour, texture, uv, shine);
            }
        } else if (auto* text = dynamic_cast<ui::Text*>(e.graphic)) {
            float scale = e.canvas ? e.canvas->scaleAt(screen) : 1.0f;
            // Glyphs are rasterised at whole pixel sizes, so the scaled size is rounded: 14 at
            // scale 1.5 is 21. The floor of 1 matters because TextAtlas::font refuses sizes of 0
            // or less.
            int pixels = std::max(1, int(std::lround(float(text->fontSize) * scale)));
            int a = int(text->alignment);
            // The alignment value is read as a 3 x 3 grid, column by remainder and row by
            // quotient: 5 gives column 2, row 1. The order of the HAlign and VAlign enumerators
            // must match that grid.
            auto h = HAlign(a % 3);
            auto v = VAlign(a / 3);
            std::string font = text->font.empty() ? std::string() : assetCache().resolve(text->font).string();
            painter_.text(rect, text->text, pixels, glm::vec4(text->color.r, text->color.g, text->color.b, e.alpha) * tint,
                          h, v, font);
        } else if (e.graphic) {
            painter_.rect(rect, glm::vec4(e.graphic->color.r, e.graphic->color.g, e.graphic->color.b, e.alpha) * tint);
        }

        // Built-in looks for the bar widgets: a track, the filled share, a handle.
        const float groupAlpha = e.graphic ? 1.0f : std::clamp(e.alpha, 0.0f, 1.0f);
        // Draws the share from..to of the widget along d, measured from the end where d starts, at
        // full thickness across. On a 200-pixel widget, RightToLeft with 0 to 0.25 covers the
        // rightmost 50 pixels. Without a graphic the parts fade with the entry's alpha.
        auto bar = [&](ui::SlideDirection d, float from, float to, const glm::vec4& colour) {
            PixelRect r = rect;
            glm::vec2 size = rect.max - rect.min;
            switch (d) {
                case ui::SlideDirection::LeftToRight: r.min.x = rect.min.x + size.x * from; r.max.x = rect.min.x + size.x * to; break;
                case ui::SlideDirection::RightToLeft: r.max.x = rect.max.x - size.x * from; r.min.x = rect.max.x - size.x * to; break;
                case ui::SlideDirection::BottomToTop: r.min.y = rect.min.y + size.y * from; r.max.y = rect.min.y + size.y * to; break;
                case ui::SlideDirection::TopToBottom: r.max.y = rect.max.y - size.y * from; r.min.y = rect.max.y - size.y * to; break;
            }
            painter_.rect(r, colour * glm::vec4(1, 1, 1, groupAlpha));
        };
        bool live = e.selectable && e.selectable->isInteractable() && e.interactable;
        glm::vec4 state = !live ? look.disabled : e.selectable && e.selectable->pressed() ? look.pressed
                          : e.selectable && e.selectable->hovered() ? look.hovered : look.normal;
        if (auto* slider = dynamic_cast<ui::Slider*>(e.selectable)) {
            float t = slider->normalizedValue();
            // With a graphic present, that graphic already serves as the track.
            if (!e.graphic) bar(slider->direction, 0.0f, 1.0f, glm::vec4(0.15f, 0.17f, 0.2f, 0.85f));
            // A slider the player cannot move is a gauge (loading, field progress): drawn
            // bright, without a handle, rather than greyed out like a disabled control.
            if (!slider->interactable) {
                // Gauges go by the slider's own flag. A slider switched off by other means, such
                // as the entry's flag, keeps its handle and is greyed through state.
                bar(slider->direction, 0.0f, t, glm::vec4(0.36f, 0.76f, 0.32f, 1.0f));
                painter_.popClip();
                continue;
            }
            bar(slider->direction, 0.0f, t, glm::vec4(0.30f, 0.68f, 0.28f, 1.0f) * state);
            // A slim handle: a wide white block hid the white label HUD bars carry on top.
            const glm::vec2 size = rect.max - rect.min;
            const bool across = slider->direction == ui::SlideDirection::LeftToRight ||
                                slider->direction == ui::SlideDirection::RightToLeft;
            const float length = across ? size.x : size.y;
            // Half the handle as a share of the length: at least 2 pixels, or 0.8% on long
            // sliders. A 200-pixel slider gets 0.01, a 4-pixel handle; 1000 pixels get 0.008, a
            // 16-pixel one. Zero length would divide by zero.
            const float half = length > 0.0f ? std::max(2.0f / length, 0.008f) : 0.0f;
            bar(slider->direction, std::max(0.0f, t - half), std::min(1.0f, t + half), glm::vec4(0.95f, 0.95f, 0.95f, 1.0f) * state);
        } else if (auto* scroll = dynamic_cast<ui::ScrollBar*>(e.selectable)) {
            float size = std::clamp(scroll->size, 0.0f, 1.0f);
            // The value moves the handle over the free part of the track, so its far end stays
            // inside: size 0.25 at value 1 runs from 0.75 to 1.
            float from = scroll->value() * (1.0f - size);
            if (!e.graphic) bar(scroll->direction, 0.0f, 1.0f, glm::vec4(0.15f, 0.17f, 0.2f, 0.6f));
            bar(scroll->direction, from, from + size, glm::vec4(0.85f, 0.85f, 0.88f, 0.9f) * state);
        }
        painter_.popClip();
    }

    // The keyboard focus: a ring over everything, light outside and dark inside so it
    // reads on light and dark widgets alike.
    if (auto* focused = ui->focus().focused()) {
        // The index is used on entries, so the layout must not be rebuilt between layoutNow above
        // and this lookup. A negative result means the focused object has no entry, and no ring is
        // drawn.
        const std::int32_t i = ui->layout().find(&focused->object());
        if (i >= 0) {
            const float scale = entries[std::size_t(i)].canvas ? entries[std::size_t(i)].canvas->scaleAt(screen) : 1.0f;
            const float w = std::max(2.0f, std::round(3.0f * scale));
            auto ring = [&](PixelRect r, float width, const glm::vec4& colour) {
                painter_.rect({r.min, {r.max.x, r.min.y + width}}, colour);
                painter_.rect({{r.min.x, r.max.y - width}, r.max}, colour);
                // The side strips fit between the top and bottom ones, so no corner is painted
                // twice; with a translucent colour the overlap would show.
                painter_.rect({{r.min.x, r.min.y + width}, {r.min.x + width, r.max.y - width}}, colour);
                painter_.rect({{r.max.x - width, r.min.y + width}, {r.max.x, r.max.y - width}}, colour);
            };
            const ui::ScreenRect& sr = entries[std::size_t(i)].screen;
            // The two rings meet without a gap. With w = 3 the outer one covers 6 to 1.5 pixels
            // outside the widget, and the inner one from 1.5 to its edge.
            ring({sr.min - glm::vec2(2.0f * w), sr.max + glm::vec2(2.0f * w)}, 1.5f * w, look.focusRing);
            ring({sr.min - glm::vec2(0.5f * w), sr.max + glm::vec2(0.5f * w)}, 0.5f * w, glm::vec4(0.05f, 0.05f, 0.08f, 0.9f));
        }
    }
}

}  // namespace furrow::window
