/*
 * Checks three effects of a hit: the rim flash on body parts, the dissolve of a dead body and the
 * damage number on the canvas. The body tests build an inactive body, add and fill the component
 * under test, and then activate it and run its start frame. The flash is sampled in the draw step,
 * because its parts light up on successive frames, while the dissolve and the numbers are read
 * between engine runs. Frame counts assume 60 frames per second, hence tolerances such as 1.5 /
 * 60.
 */
#include "GuidanceFixture.h"
#include "game/guidance/DissolveOnDeath.h"
#include "game/guidance/Hitpoint_Text.h"
#include "game/guidance/OutlineOnHit.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetRect.h"

using furrow::log::Level;
using game::test::GuidanceTest;

namespace {

// An object with body parts, each drawn with a material of its own.
class BodyScene : public GuidanceTest {
protected:
    // Returns the body inactive, so the caller can add and fill a component before activating it.
    // Call it once per test: renderers and textures are appended to, not cleared.
    furrow::SceneObject* makeBody(int parts) {
        body = make("Zombie");
        body->setActive(false);
        for (int i = 0; i < parts; ++i) {
            auto* part = make(("Part" + std::to_string(i)).c_str(), body);
            auto* r = part->addComponent<furrow::MeshRenderer>();
            auto m = furrow::Material::create("skin" + std::to_string(i), "rim");
            // A black rim makes lit() report false until a flash raises it.
            m->setColor("_RimColor", {0, 0, 0, 1});
            m->setMainTexture(furrow::Texture::create(2, 2, {1, 0, 0, 1}, "skin" + std::to_string(i)));
            r->setSharedMaterial(m);
            renderers.push_back(r);
            // The dissolve swaps the materials, so the old textures are kept here to compare with
            // afterwards.
            textures.push_back(m->mainTexture());
        }
        return body;
    }
    // Lit: the rim is near white.
    std::vector<bool> lit() const {
        std::vector<bool> out;
        for (auto* r : renderers) out.push_back(r->sharedMaterial(0)->getColor("_RimColor").r > 0.5f);
        return out;
    }

    furrow::SceneObject* body = nullptr;
    std::vector<furrow::MeshRenderer*> renderers;
    std::vector<std::shared_ptr<furrow::Texture>> textures;
};

// ---- outline flash ----

class FlashTest : public BodyScene {
protected:
    // The probe is added after the start frame, so setup is not sampled. Both lists grow by one
    // entry per draw, which lets draws[f] and budget[f] be read as the same frame.
    void makeFlash(int parts) {
        makeBody(parts);
        flash = body->addComponent<game::OutlineOnHit>();
        for (auto* r : renderers) flash->bodyparts.emplace_back(r);
        body->setActive(true);
        engine.runFrames(1);
        sampleEachDraw([this] {
            draws.push_back(lit());
            budget.push_back(flash->GlowTime);
        });
    }
    // Draws on which part i was lit, counted in separate runs.
    int flashesOf(std::size_t part) const {
        // A run begins at a lit draw whose predecessor was dark or absent: dark, lit, lit, dark,
        // lit counts as 2.
        int n = 0;
        for (std::size_t f = 0; f < draws.size(); ++f)
            if (draws[f][part] && (f == 0 || !draws[f - 1][part])) ++n;
        return n;
    }

    game::OutlineOnHit* flash = nullptr;
    std::vector<std::vector<bool>> draws;
    std::vector<float> budget;
};

TEST_F(FlashTest, PartsLightOnePerFrameThenTheBudgetIsSpentAndTheyGoDark) {
    makeFlash(3);
    flash->ShowOutLine();
    engine.runSeconds(1.0);

    // If part 0 never lights, this ends at draws.size() and the assert below fails before
    // draws[first] is read.
    std::size_t first = 0;
    while (first < draws.size() && !draws[first][0]) ++first;
    ASSERT_LT(first + 3, draws.size());
    // 0.1 s at 60 frames per second is 6 draws.
    EXPECT_NEAR(first, 6, 1) << "waitBeforeStart of 0.1 s";
    EXPECT_EQ(draws[first], (std::vector<bool>{true, false, false}));
    EXPECT_EQ(draws[first + 1], (std::vector<bool>{true, true, false}));
    EXPECT_EQ(draws[first + 2], (std::vector<bool>{true, true, true}));
    // Each part's wait for the end of the frame, then one more, before the budget drops.
    EXPECT_FLOAT_EQ(budget[first + 3], 0.01f) << "the budget is reduced only after the pass";
    EXPECT_LT(budget[first + 4], 0.0f);
    EXPECT_NEAR(renderers[2]->sharedMaterial(0)->getColor("_RimColor").r, 0.0f, 1e-6f);

    int litDraws = 0;
    for (const auto& d : draws) litDraws += d[0];
    // Part 0 lights first and stays on, so it gets all 3 draws of the pass, and 0.2 s at 60 frames
    // per second adds 12.
    EXPECT_NEAR(litDraws, 3 + 12, 1) << "the pass, then 0.2 s of hold";
    EXPECT_FALSE(flash->ShowingOutline);
}

TEST_F(FlashTest, ASecondCallDuringAFlashIsIgnored) {
    makeFlash(1);
    flash->ShowOutLine();
    engine.runFrames(3);   // 0.05 s
    // This call falls within the 0.1 s wait, before the part has lit, so a flash must count as
    // running from the call itself.
    ASSERT_TRUE(engine.invoke(*flash, "ShowOutLine"));
    engine.runSeconds(1.0);
    EXPECT_EQ(flashesOf(0), 1);

    flash->ShowOutLine();   // idle again: a new flash
    engine.runSeconds(1.0);
    EXPECT_EQ(flashesOf(0), 2);
}

TEST_F(FlashTest, APauseHoldsTheFlashAndDeactivationEndsIt) {
    makeFlash(2);
    engine.clock().timeScale = 0.0f;
    flash->ShowOutLine();
    engine.runSeconds(1.0);
    EXPECT_EQ(flashesOf(0), 0);
    engine.clock().timeScale = 1.0f;
    // About 6 frames finish the wait and two more light the two parts, so the body is deactivated
    // in the middle of the flash.
    engine.runFrames(8);
    ASSERT_EQ(lit(), (std::vector<bool>{true, true}));

    // No frame runs between this call and the checks, so the deactivation itself must darken the
    // rims and clear ShowingOutline.
    body->setActive(false);
    EXPECT_EQ(lit(), (std::vector<bool>{false, false})) << "no rim left white on a shared material";
    EXPECT_FALSE(flash->ShowingOutline);
    body->setActive(true);
    flash->ShowOutLine();
    // 0.2 s is past the 0.1 s wait but well before the hold ends, so the part is lit at this
    // moment.
    engine.runSeconds(0.2);
    EXPECT_TRUE(lit()[0]);
}

TEST_F(FlashTest, InstanceFindsTheScenesFlashAgainOnceTheCachedOneIsGone) {
    makeFlash(1);
    // This lookup fills the cache, so the one after the destroy shows that a dead entry is not
    // handed out.
    EXPECT_EQ(game::OutlineOnHit::instance(), flash);
    auto* other = make("Other")->addComponent<game::OutlineOnHit>();
    scene().destroy(body);
    engine.runFrames(1);
    EXPECT_EQ(game::OutlineOnHit::instance(), other);
}

// ---- dissolve ----

class DissolveTest : public BodyScene {
protected:
    struct Step {
        double time;
        float slice;
    };
    // The numbers are set before activation because the component checks them at start: a zero
    // step count is already in the log when this returns.
    game::DissolveOnDeath* makeDissolve(float smoothing, float desolveTime) {
        makeBody(2);
        dissolve = body->addComponent<game::DissolveOnDeath>();
        dissolve->disolveMaterial = furrow::Material::create("dissolve", "dissolve");
        dissolve->SmoothingFactor = smoothing;
        dissolve->DesolveTime = desolveTime;
        body->setActive(true);
        engine.runFrames(1);
        return dissolve;
    }
    // Every change of part 0's slice, in seconds after the call; and when the body hid.
    void runDissolve(double seconds) {
        const double t0 = engine.clock().time;
        dissolve->DisolveOnDeath();
        // Adding 0.5 rounds to the nearest frame, so 6.0 s gives 360 frames even if the product
        // came out slightly low.
        const int frames = static_cast<int>(seconds * 60.0 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.runFrames(1);
            auto m = renderers[0]->sharedMaterial(0);
            // The skin materials are created without _SliceAmount, so nothing is recorded until
            // the part has a material that holds it as a float.
            if (m->kindOf("_SliceAmount") == furrow::MaterialPropertyKind::Float) {
                float s = m->getFloat("_SliceAmount");
                if (steps.empty() || steps.back().slice != s) steps.push_back({engine.clock().time - t0, s});
            }
            // The negative start value means not hidden yet, so the first hidden frame is kept and
            // later ones do not overwrite it.
            if (hiddenAt < 0 && !body->activeSelf()) hiddenAt = engine.clock().time - t0;
        }
    }

    game::DissolveOnDeath* dissolve = nullptr;
    std::vector<Step> steps;
    double hiddenAt = -1.0;
};

TEST_F(DissolveTest, TenStepsTwoTenthsApartThenHidden) {
    makeDissolve(10.0f, 2.0f);
    runDissolve(6.0);
    ASSERT_EQ(steps.size(), 10u);
    for (std::size_t k = 0; k < steps.size(); ++k) {
        // With 10 steps the slice grows by 1 / 10, and the steps lie 2.0 / 10 = 0.2 s apart after
        // a lead of 3 s. The last one, k = 9, reaches 1.0 at 4.8 s, and the body hides one
        // interval later, at 5.0 s.
        EXPECT_NEAR(steps[k].slice, 0.1f * float(k + 1), 1e-5f) << "step " << k;
        EXPECT_NEAR(steps[k].time, 3.0 + 0.2 * double(k), 1.5 / 60.0) << "step " << k;
    }
    EXPECT_NEAR(hiddenAt, 5.0, 1.5 / 60.0);

    // Each part has its own dissolve copy carrying its old texture; the asset is untouched.
    auto m0 = renderers[0]->sharedMaterial(0), m1 = renderers[1]->sharedMaterial(0);
    EXPECT_NE(m0, m1);
    EXPECT_NE(m0, dissolve->disolveMaterial);
    EXPECT_EQ(m0->shader(), "dissolve");
    EXPECT_EQ(m0->mainTexture(), textures[0]);
    EXPECT_EQ(m1->mainTexture(), textures[1]);
    EXPECT_FALSE(dissolve->disolveMaterial->hasProperty("_SliceAmount"));
}

TEST_F(DissolveTest, DefaultsTakeFiftyStepsEndingAtOne) {
    // Here a step is 1 / 50 = 0.02 and the interval 5 / 50 = 0.1 s, so the body hides at 3 + 5 = 8
    // s.
    makeDissolve(50.0f, 5.0f);
    runDissolve(9.0);
    ASSERT_EQ(steps.size(), 50u) << "no extra step from rounding";
    EXPECT_NEAR(steps.front().slice, 0.02f, 1e-6f);
    EXPECT_NEAR(steps.back().slice, 1.0f, 1e-4f);
    EXPECT_NEAR(hiddenAt, 8.0, 1.5 / 60.0);
}

TEST_F(DissolveTest, AZeroStepCountIsReportedAndDissolvesInOneStep) {
    makeDissolve(0.0f, 2.0f);
    EXPECT_TRUE(furrow::log::contains(Level::Warning, "SmoothingFactor"));
    runDissolve(6.0);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_FLOAT_EQ(steps[0].slice, 1.0f);
    // The single step still takes the whole DesolveTime: 3 + 2 = 5 s, as with ten steps.
    EXPECT_NEAR(hiddenAt, 5.0, 1.5 / 60.0);
}

TEST_F(DissolveTest, DestroyThisRemovesTheObjectATenthOfASecondLater) {
    makeDissolve(10.0f, 2.0f);
    furrow::Ref<furrow::SceneObject> ref = body;
    ASSERT_TRUE(engine.invoke(*dissolve, "DestroyThis"));
    // Five frames are 0.083 s and seven are 0.117 s, so the two checks lie on either side of 0.1
    // s.
    engine.runFrames(5);
    EXPECT_TRUE(ref);
    engine.runFrames(2);
    EXPECT_FALSE(ref);
}

// ---- damage number ----

class DamageNumberTest : public GuidanceTest {
protected:
    // Builds the number's template by hand and keeps it inactive, as it serves for copying.
    // LevelSetup is inactive too until the manager's fields are filled, and the templates are
    // loaded after its start frame.
    DamageNumberTest() {
        auto* canvasRoot = make("Canvas");
        canvasRoot->addComponent<furrow::ui::Canvas>();
        layer = make("Damage", canvasRoot);
        layer->addComponent<furrow::ui::WidgetRect>();

        auto* original = make("HitpointCanvas");
        original->setActive(false);
        original->addComponent<furrow::ui::WidgetRect>();
        auto* number = make("Number", original);
        number->addComponent<furrow::ui::WidgetRect>();
        original->addComponent<game::Hitpoint_Text>()->hitpointText = number->addComponent<furrow::ui::Text>();

        auto* rig = make("PlayerCamera");
        rig->addComponent<furrow::Camera>();

        auto* setup = make("LevelSetup");
        setup->setActive(false);
        manager = setup->addComponent<game::Level_Manager>();
        // The damage layer must be the second entry: the tests look for the number copies beneath
        // it.
        manager->playerUI = {make("Controls"), layer};
        manager->hitpoint_Canvas = original;
        manager->playerCamera = rig;
        setup->setActive(true);
        engine.runFrames(1);
        manager->Load_CanvasTemplates();
    }
    // The shown copy: the newest child of the damage layer.
    furrow::SceneObject* shown() const { return layer->child(layer->childCount() - 1); }

    furrow::SceneObject* layer = nullptr;
    game::Level_Manager* manager = nullptr;
};

TEST_F(DamageNumberTest, ShowsTheNumberThenHidesAtTwoSecondsAndIsGoneAtThree) {
    manager->ShowDamageOnCanvas(-25, {0, 0, 10});
    // The kept template copy and the new number.
    ASSERT_EQ(layer->childCount(), 2u);
    furrow::Ref<furrow::SceneObject> copy = shown();
    auto* text = copy->find("Number")->getComponent<furrow::ui::Text>();
    EXPECT_EQ(text->text, "-25");
    EXPECT_TRUE(copy->activeInScene());
    EXPECT_EQ(manager->_hitpoint_Canvas->getComponent<game::Hitpoint_Text>()->hitpointText->text, "")
        << "the kept template copy is not written";

    // Time since the call adds up to 1.95 s (shown), 2.05 s (hidden), 2.95 s (hidden but still
    // there) and 3.05 s (gone).
    engine.runSeconds(1.95);
    EXPECT_TRUE(copy->activeSelf());
    engine.runSeconds(0.1);
    ASSERT_TRUE(copy);
    EXPECT_FALSE(copy->activeSelf());
    engine.runSeconds(0.9);
    EXPECT_TRUE(copy);
    engine.runSeconds(0.1);
    EXPECT_FALSE(copy) << "gone 3 s after Show";
    EXPECT_EQ(layer->childCount(), 1u);
}

TEST_F(DamageNumberTest, EachHitHasItsOwnNumberAndAPauseHoldsThem) {
    manager->ShowDamageOnCanvas(10, {0, 0, 10});
    furrow::Ref<furrow::SceneObject> first = shown();
    engine.runSeconds(1.0);
    manager->ShowDamageOnCanvas(7, {1, 0, 10});
    furrow::Ref<furrow::SceneObject> second = shown();
    EXPECT_EQ(first->find("Number")->getComponent<furrow::ui::Text>()->text, "10");
    EXPECT_EQ(second->find("Number")->getComponent<furrow::ui::Text>()->text, "7");

    engine.clock().timeScale = 0.0f;
    // Ten seconds would outlast the 3 s life of a number if the pause did not hold it.
    engine.runSeconds(10.0);
    EXPECT_TRUE(first && first->activeSelf());
    engine.clock().timeScale = 1.0f;
    // The first number is now 1.0 + 2.1 = 3.1 s old and gone. The second is 2.1 s old, so it is
    // hidden but still exists.
    engine.runSeconds(2.1);
    EXPECT_FALSE(first);
    EXPECT_TRUE(second);
}

}  // namespace
