/*
 * Covers the rules by which player progress is kept in the settings store: starting keys, rating
 * keys, level unlocking, coins and purchases. Tests on the fixture engine's store set a few keys,
 * make a call and read the keys back. Those that care about what reaches the disk open their own
 * store in a fresh folder, close it by leaving the scope, and read the same settings.db through a
 * second store.
 */
#include <climits>

#include "CoreFixture.h"
#include "game/core/Progress.h"

using game::test::CoreTest;
using furrow::testing::freshFolder;
namespace progress = game::progress;

namespace {

class ProgressTest : public CoreTest {
protected:
    furrow::SettingsStore& store = engine.settings();
};

TEST_F(ProgressTest, FreshInstallGetsTheStartingKeysOnce) {
    progress::initialiseFirstRun(store);
    EXPECT_TRUE(store.hasKey("money"));
    // The default of -1 tells a stored 0 from a missing key.
    EXPECT_EQ(store.getInt("money", -1), 0);
    EXPECT_EQ(store.getInt("unlockedlevel"), 1);
    EXPECT_EQ(store.getInt("c1"), 1);
    EXPECT_TRUE(store.hasKey("soundStatus"));
    EXPECT_EQ(store.getInt("soundStatus", -1), 0);
    EXPECT_TRUE(store.hasKey("controlUsed"));
    EXPECT_EQ(store.getInt("controlUsed", -1), 0);
    EXPECT_FALSE(store.hasKey("c2"));
    EXPECT_FALSE(store.hasKey("CurrentLevel"));
}

TEST_F(ProgressTest, StoredProgressIsNeverChangedByTheMenuStart) {
    // Having 0 coins is a real saved state: if it were taken for a fresh install, level 7 would
    // fall back to 1.
    for (int coins : {0, 350}) {
        store.setInt("money", coins);
        store.setInt("unlockedlevel", 7);
        store.setInt("soundStatus", 1);
        store.setInt("controlUsed", 1);
        progress::initialiseFirstRun(store);
        EXPECT_EQ(store.getInt("money", -1), coins);
        EXPECT_EQ(store.getInt("unlockedlevel"), 7);
        EXPECT_EQ(store.getInt("soundStatus"), 1);
        EXPECT_EQ(store.getInt("controlUsed"), 1);
    }
}

struct RatedCase {
    const char* stored;   // null: absent
    const char* after;
};

class RatingKeysTest : public ProgressTest, public ::testing::WithParamInterface<RatedCase> {};

TEST_P(RatingKeysTest, OnlyAnExactYesSurvivesTheLevelStart) {
    if (GetParam().stored) store.setString("israted", GetParam().stored);
    progress::checkRatingKeys(store);
    EXPECT_EQ(store.getString("israted", "absent"), GetParam().after);
    EXPECT_TRUE(store.hasKey("rateus"));
    EXPECT_EQ(store.getInt("rateus", -1), 0);
}

// The match is exact, so a different case or a trailing space turns the stored value into no, as
// does a missing key.
INSTANTIATE_TEST_SUITE_P(Stored, RatingKeysTest,
                         ::testing::Values(RatedCase{nullptr, "no"}, RatedCase{"yes", "yes"}, RatedCase{"Yes", "no"},
                                           RatedCase{"YES", "no"}, RatedCase{"yes ", "no"}, RatedCase{"", "no"},
                                           RatedCase{"no", "no"}));

TEST_F(ProgressTest, StoredRateusIsKept) {
    store.setInt("rateus", 3);
    progress::checkRatingKeys(store);
    EXPECT_EQ(store.getInt("rateus"), 3);
}

// Levels won count from 0 while unlockedlevel starts at 1, so a win unlocks the next level only
// when won + 1 equals the stored value: 3 with 4 gives 5, but 3 with 10 stays 10 and 5 with 3
// stays 3.
struct UnlockCase {
    int won;
    int unlockedBefore;
    int unlockedAfter;
};

class UnlockTest : public ProgressTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockTest, OnlyTheHighestUnlockedLevelUnlocksTheNext) {
    store.setInt("unlockedlevel", GetParam().unlockedBefore);
    progress::unlockAfterWin(store, GetParam().won);
    EXPECT_EQ(store.getInt("unlockedlevel"), GetParam().unlockedAfter);
}

// The last two rows sit at the integer limits. For INT_MAX, won + 1 would overflow, and wrapping
// would make it match INT_MIN; for INT_MAX - 1 the win does match, but the stored value has no
// room to grow.
INSTANTIATE_TEST_SUITE_P(Wins, UnlockTest,
                         ::testing::Values(UnlockCase{3, 10, 10}, UnlockCase{3, 4, 5}, UnlockCase{0, 1, 2},
                                           UnlockCase{5, 3, 3}, UnlockCase{28, 29, 30}, UnlockCase{INT_MAX, INT_MIN, INT_MIN},
                                           UnlockCase{INT_MAX - 1, INT_MAX, INT_MAX}));

TEST_F(ProgressTest, AWinPaysAndUnlocksAndBothAreOnDisk) {
    auto dir = freshFolder("furrow-progress");
    {
        furrow::SettingsStore own(dir / "settings.db");
        own.setInt("money", 100);
        own.setInt("unlockedlevel", 4);
        progress::recordWin(own, 3, 700);
        // Replaying the same level pays again but unlocks nothing more.
        progress::recordWin(own, 3, 700);
    }
    furrow::SettingsStore reopened(dir / "settings.db");
    // Two wins pay 100 + 700 + 700 = 1500. The first moves unlockedlevel from 4 to 5, after which
    // 3 + 1 no longer matches.
    EXPECT_EQ(reopened.getInt("money"), 1500);
    EXPECT_EQ(reopened.getInt("unlockedlevel"), 5);
    std::filesystem::remove_all(dir);
}

TEST_F(ProgressTest, CoinsSaturateInsteadOfWrapping) {
    store.setInt("money", INT_MAX - 10);
    progress::addCoins(store, 2500);
    EXPECT_EQ(store.getInt("money"), INT_MAX);
    // Only overflow is clamped: 30 - 50 gives a plain debt of -20, not 0.
    store.setInt("money", 30);
    progress::addCoins(store, -50);
    EXPECT_EQ(store.getInt("money"), -20);
    store.setInt("money", INT_MIN + 5);
    progress::addCoins(store, -50);
    EXPECT_EQ(store.getInt("money"), INT_MIN);
}

TEST_F(ProgressTest, BuyingTakesThePriceAndFlagsTheItemOrWritesNothing) {
    struct Case { int coins, owned, price; bool bought; int coinsAfter; };
    const Case cases[] = {
        {500, 0, 300, true, 200},   // enough
        {300, 0, 300, true, 0},     // exactly enough
        {299, 0, 300, false, 299},  // one short
        {500, 1, 300, false, 500},  // already owned
        {500, 0, -5, false, 500},   // a negative price would pay the player
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.coins << " coins, owned " << c.owned << ", price " << c.price);
        auto dir = freshFolder("furrow-progress-buy");
        {
            furrow::SettingsStore own(dir / "settings.db");
            own.setInt("money", c.coins);
            own.setInt("g3", c.owned);
            EXPECT_EQ(progress::buy(own, "g3", c.price), c.bought);
        }
        furrow::SettingsStore reopened(dir / "settings.db");
        EXPECT_EQ(reopened.getInt("money"), c.coinsAfter);
        // A refused purchase leaves the item's flag as the case set it, so an item already owned
        // stays owned.
        EXPECT_EQ(reopened.getInt("g3"), c.bought ? 1 : c.owned);
        std::filesystem::remove_all(dir);
    }
}

}  // namespace
