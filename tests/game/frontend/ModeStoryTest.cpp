// The mode and story screens, the cross-promotion icon and the panel slide.
#include <gtest/gtest.h>

#include "game/core/ExternalLinks.h"
#include "game/frontend/ChaptersMoveAnimation.h"
#include "game/frontend/CrossPromo.h"
#include "game/frontend/Cross_promotion.h"
#include "game/frontend/ModeSelections.h"
#include "game/frontend/Story_Selectins_.h"
#include "platform/system/AppControl.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetRect.h"
#include "game/frontend/FrontendFixture.h"

namespace game::test {
namespace {

using ModeStoryTest = FrontendTest;

// The handlers are invoked by their names as strings, so a renamed method fails at the ASSERT and
// is not mistaken for a wrong scene. Each case builds its own screen object, because the case
// before it has changed the scene.
TEST_F(ModeStoryTest, EachButtonLoadsItsSceneByName) {
    struct Case { bool mode; const char* method; const char* scene; };
    for (Case c : {Case{true, "Mode_Selection_", "Story_Selection"}, Case{true, "Back", "MainMenu"},
                   Case{false, "StorySelection_", "GamePlay"}, Case{false, "Back", "Mood_Selection"}}) {
        auto* o = make("Screen");
        // The two component types have no common type of their own. Casting one arm to the base
        // lets the other convert to it.
        furrow::Component* screen = c.mode ? static_cast<furrow::Component*>(o->addComponent<ModeSelections>())
                                           : o->addComponent<Story_Selectins_>();
        ASSERT_TRUE(engine.invoke(*screen, c.method));
        // The scene change takes effect in a frame, not inside the handler.
        engine.runFrames(1);
        EXPECT_EQ(engine.scene().name(), c.scene) << c.method;
    }
}

// Icons are built inactive, so a test can set IconNum, the lists or the network state before the
// component starts. IconNum is a single store key, and every icon on the screen works on it.
class CrossPromoTest : public FrontendTest {
protected:
    // The default type keeps most calls short; icon<Cross_promotion> runs the other component
    // through the same setup.
    template <class T = CrossPromo>
    T* icon(const std::string& name, int icons) {
        auto* o = make(name, nullptr, false);
        o->addComponent<furrow::ui::Image>();
        auto* c = o->addComponent<T>();
        for (int i = 0; i < icons; ++i) {
            c->Icons.push_back("icons/app" + std::to_string(i) + ".png");
            // The keys repeat after three: icons 0, 1 and 2 get crossPromoApp1, 2 and 3, and a
            // fourth icon gets crossPromoApp1 again.
            c->IconURLs.push_back("crossPromoApp" + std::to_string(i % 3 + 1));
        }
        return c;
    }
    static std::string sprite(const CrossPromo* c) { return c->object().getComponent<furrow::ui::Image>()->sprite; }
};

TEST_F(CrossPromoTest, TheIconAdvancesEveryTwoAndAHalfSecondsAndWrapsAtTheEnd) {
    // Starting on the last of three icons makes the first advance a wrap.
    store().setInt("IconNum", 2);
    auto* c = icon("Promo", 3);
    c->object().setActive(true);
    engine.runFrames(1);
    EXPECT_EQ(c->TotalIcons, 3);
    EXPECT_EQ(sprite(c), "icons/app2.png");
    EXPECT_EQ(c->LinkToOpen, "https://furrow.example.org/apps/rally");
    // 2.4 s and the first frame stay short of 2.5 s. The next 0.2 s cross it and the index goes
    // from 2 to 0; another 2.5 s bring the second advance, to 1.
    engine.runSeconds(2.4);
    EXPECT_EQ(store().getInt("IconNum"), 2) << "not yet";
    engine.runSeconds(0.2);
    EXPECT_EQ(store().getInt("IconNum"), 0);
    EXPECT_EQ(sprite(c), "icons/app0.png");
    EXPECT_EQ(c->LinkToOpen, "https://furrow.example.org/apps/orchard");
    engine.runSeconds(2.5);
    EXPECT_EQ(store().getInt("IconNum"), 1);

    c->OpenCrossPromoLink();
    EXPECT_EQ(links::appControl().openedUrls(), std::vector<std::string>{"https://furrow.example.org/apps/harbour"});
}

// An IconURLs entry is either the link (an http or https address, used as it is) or a
// key of the links file; a key the file lacks opens nothing.
TEST_F(CrossPromoTest, AnEntryIsAnAddressOrAKeyOfTheLinksFile) {
    // Built without icons and filled by hand before activation, since the icons are counted at the
    // start.
    auto* c = icon("Promo", 0);
    c->Icons = {"icons/a.png", "icons/b.png", "icons/c.png", "icons/d.png"};
    // The four kinds of entry: an address with its scheme in capitals, kept letter for letter, a
    // known key, a plain http address and an unknown key, which gives an empty link.
    c->IconURLs = {"HTTPS://apps.example.net/one", "crossPromoApp2", "http://apps.example.net/two", "noSuchKey"};
    const std::vector<std::string> expected = {"HTTPS://apps.example.net/one", "https://furrow.example.org/apps/harbour",
                                               "http://apps.example.net/two", ""};
    for (int i = 0; i < 4; ++i) {
        store().setInt("IconNum", i);
        c->object().setActive(false);
        c->object().setActive(true);
        engine.runFrames(1);
        EXPECT_EQ(c->LinkToOpen, expected[static_cast<std::size_t>(i)]) << i;
        if (i == 0) break;   // start runs once per object; the rest through ChangeIcon
    }
    // Each call moves the index on by one, so entries 1 to 3 come up in order.
    for (int i = 1; i < 4; ++i) {
        c->ChangeIcon();
        EXPECT_EQ(c->LinkToOpen, expected[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FALSE(links::isWebAddress("ftp://apps.example.net"));
    EXPECT_FALSE(links::isWebAddress("https:/apps"));
}

TEST_F(CrossPromoTest, AStoredIndexPastTheIconsStartsAgainFromTheFirst) {
    // With three icons the valid indices are 0 to 2. The 5 is replaced by 0 in the store as well,
    // so the next advance leads to 1 and not to 6.
    store().setInt("IconNum", 5);
    auto* c = icon<Cross_promotion>("Promo", 3);
    c->object().setActive(true);
    engine.runFrames(1);
    EXPECT_EQ(sprite(c), "icons/app0.png");
    EXPECT_EQ(store().getInt("IconNum"), 0);
    engine.runSeconds(2.6);
    EXPECT_EQ(sprite(c), "icons/app1.png");
}

// Both show icon 0 at first. At 2.5 s the first icon moves the index from 0 to 1 and shows app1,
// then the second moves it from 1 to 2 and shows app2.
TEST_F(CrossPromoTest, TwoIconsOnOneScreenEachAdvanceTheSharedIndex) {
    auto* a = icon("Promo A", 4);
    auto* b = icon("Promo B", 4);
    a->object().setActive(true);
    b->object().setActive(true);
    engine.runFrames(1);
    engine.runSeconds(2.55);
    EXPECT_EQ(store().getInt("IconNum"), 2);
    EXPECT_EQ(sprite(a), "icons/app1.png");
    EXPECT_EQ(sprite(b), "icons/app2.png");
}

TEST_F(CrossPromoTest, OfflineTheIconHidesAtOnceAndOpensNothing) {
    // Forced before activation, so the icon finds itself offline when it starts. The link is still
    // filled in, which shows that nothing opens because of the missing network and not because of
    // an empty link.
    furrow::reachability().force(false);
    auto* c = icon("Promo", 3);
    c->object().setActive(true);
    engine.runFrames(1);
    EXPECT_FALSE(c->object().activeSelf());
    EXPECT_EQ(c->LinkToOpen, "https://furrow.example.org/apps/orchard") << "the remaining steps still run";
    c->OpenCrossPromoLink();
    EXPECT_TRUE(links::appControl().openedUrls().empty());
}

TEST_F(ModeStoryTest, APanelSlidesInAfterHalfASecondEvenWhenTheGameIsPausedAndOutWhenHidden) {
    auto* panel = make("Panel", nullptr, false);
    auto* rect = panel->addComponent<furrow::ui::WidgetRect>();
    rect->anchoredPosition = {0.0f, -2000.0f};
    panel->addComponent<ChaptersMoveAnimation>();
    // Game time stands still for the whole test, so both the wait and the slide must run on
    // unscaled time.
    engine.clock().timeScale = 0.0f;
    panel->setActive(true);
    // Just under the half second of waiting. The next 0.3 s reach 0.75 s, inside the slide, and
    // one more second is enough for it to land.
    engine.runSeconds(0.45);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -2000.0f) << "still waiting";
    engine.runSeconds(0.3);
    EXPECT_GT(rect->anchoredPosition.y, -2000.0f) << "sliding";
    engine.runSeconds(1.0);
    EXPECT_NEAR(rect->anchoredPosition.y, 0.0f, 1e-3f);
    EXPECT_NEAR(rect->anchoredPosition.x, 0.0f, 1e-3f);

    // The rect goes on moving while its object is inactive, so the way out cannot rest on the
    // object's own updates.
    panel->setActive(false);
    engine.runSeconds(1.6);
    EXPECT_NEAR(rect->anchoredPosition.y, -2000.0f, 1e-3f);
}

}  // namespace
}  // namespace game::test
