// Field progress: the share of worked tiles in percent, with level 5's shortcut to
// 100 above 71 percent; and the field start-up's mends for missing level data.
#include <cmath>
#include <fstream>

#include "FarmingFixture.h"
#include "game/core/GameState.h"

namespace game::test {
namespace {

// One row of the parameterised test: a field of `tiles` tiles, of which the first `worked` are
// worked, must read `progress` percent on `level`. The label becomes part of the test's name, so
// it must be unique and hold only letters, digits or underscores.
struct ProgressCase {
    const char* label;
    int level;
    int tiles;
    int worked;
    float progress;
};

class FieldProgress : public FarmingTest, public ::testing::WithParamInterface<ProgressCase> {};

// Works the tiles by calling ChangeCondition directly instead of driving a machine over them, so
// the count is exactly c.worked and only the progress arithmetic is under test.
TEST_P(FieldProgress, IsTheShareOfWorkedTiles) {
    const ProgressCase& c = GetParam();
    GameState::get().levels = c.level;
    Field_Manager& field = makeField(c.tiles, CropStatus::Plained);
    engine.runFrames(1);
    for (int i = 0; i < c.worked; ++i) tile(field, i).ChangeCondition();
    EXPECT_NEAR(field.CurrentProgress, c.progress, 0.01f);
    // The counter keeps the true number of worked tiles even when the level 5 shortcut lifts the
    // percentage: 8 of 11 reads 100 percent, yet the counter stays at 8.
    EXPECT_FLOAT_EQ(field.triggerCounter, static_cast<float>(c.worked));
}

// The rows sit on both sides of the limit. 71 of 100 is exactly 71 and stays, 72 of 100 jumps to
// 100. 8 of 11 is 72.727, which jumps on level 5 but stays as it is on level 4.
INSTANTIATE_TEST_SUITE_P(
    Farming, FieldProgress,
    ::testing::Values(ProgressCase{"SevenOfTen", 8, 10, 7, 70.0f},
                      ProgressCase{"EightOfTen", 8, 10, 8, 80.0f},
                      ProgressCase{"Level5SevenOfEleven", 5, 11, 7, 63.636f},
                      ProgressCase{"Level5EightOfElevenJumps", 5, 11, 8, 100.0f},
                      ProgressCase{"OtherLevelEightOfElevenStays", 4, 11, 8, 72.727f},
                      ProgressCase{"Level5ExactlySeventyOneStays", 5, 100, 71, 71.0f},
                      ProgressCase{"Level5SeventyTwoJumps", 5, 100, 72, 100.0f}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(FarmingTest, TenTileFieldReadsSeventyThenEightyWhileDriven) {
    Field_Manager& field = makeField(10, CropStatus::Plained);
    Rig plough = makeRig(MachineType::Plowing_Machine);
    engine.runFrames(1);
    EXPECT_FLOAT_EQ(field.totalChild, 10.0f) << "the overlay copies are not counted as tiles";
    sweep(plough, field, 7);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 70.0f);
    // Children count from zero, so child 7 is the eighth tile, the first one the sweep left alone.
    // Working it takes the field from 7/10 to 8/10.
    plough.vehicle->setPosition(field.object().child(7)->position());
    engine.runFrames(2);
    EXPECT_FLOAT_EQ(field.CurrentProgress, 80.0f);
}

TEST_F(FarmingTest, TilesStartedInALaterFrameStillFindTheirField) {
    Field_Manager& field = makeField(2, CropStatus::Riped);
    engine.runFrames(1);
    // The field has already had its first frame here, so this tile cannot rely on being present at
    // the field's start-up. It must still take the riped ground and overlay.
    furrow::SceneObject* late = engine.scene().createObject("LateTile", &field.object());
    late->addComponent<furrow::MeshRenderer>();
    auto* crop = late->addComponent<Crop_Entity>();
    crop->_fieldManager = &field;
    engine.runFrames(1);
    EXPECT_EQ(ground(*crop), "riped");
    EXPECT_EQ(overlays(*crop), std::vector<std::string>{"RipeCrop"});
}

// ---- mends ----

TEST_F(FarmingTest, FieldWithNoTilesWarnsAndStaysAtZero) {
    furrow::SceneObject* f = engine.scene().createObject("EmptyField");
    auto* field = f->addComponent<Field_Manager>();
    field->OnStart = true;
    field->fieldProperties = looks();
    engine.runFrames(2);
    EXPECT_FLOAT_EQ(field->totalChild, 0.0f);
    EXPECT_FLOAT_EQ(field->CurrentProgress, 0.0f);
    EXPECT_TRUE(furrow::log::contains(furrow::log::Level::Warning, "/EmptyField has no tiles"));
    EXPECT_EQ(furrow::log::count(furrow::log::Level::Error), 0u);

    // A tile that names this field from elsewhere still cannot divide by zero.
    furrow::SceneObject* stray = engine.scene().createObject("Stray");
    // The stray stands outside the field's children, so totalChild stays 0 while a tile is worked:
    // a plain division would be 1/0, which is infinity in floating point.
    auto* crop = stray->addComponent<Crop_Entity>();
    crop->_fieldManager = field;
    engine.runFrames(1);
    crop->ChangeCondition();
    EXPECT_FLOAT_EQ(field->CurrentProgress, 0.0f);
    EXPECT_TRUE(std::isfinite(field->CurrentProgress));
}

TEST_F(FarmingTest, DestroyedOverlayCopyGivesNoOverlayButTheTileStillCounts) {
    Field_Manager& field = makeField(3, CropStatus::Plowed);
    engine.runFrames(1);
    // Removes the copy that the field holds for the sown stage. The frame after it lets the
    // destruction take effect, so that the reference reads as empty.
    engine.scene().destroy(field.seededObject_Clone.get());
    engine.runFrames(1);
    ASSERT_FALSE(field.seededObject_Clone);

    // Two tiles are worked so that a warning given once per field can be told from one given per
    // tile. Two of three also gives the 66.67 percent below.
    tile(field, 0).ChangeCondition();
    tile(field, 1).ChangeCondition();
    engine.runFrames(1);
    EXPECT_EQ(ground(tile(field, 0)), "seeded");
    EXPECT_TRUE(overlays(tile(field, 0)).empty()) << "the ploughed overlay went, and no sown one came";
    EXPECT_NEAR(field.CurrentProgress, 66.67f, 0.01f);
    std::size_t warnings = 0;
    for (auto& line : furrow::log::captured())
        if (line.text.find("SowedSeeds was destroyed") != std::string::npos) ++warnings;
    EXPECT_EQ(warnings, 1u) << "reported once per field and stage";
}

TEST_F(FarmingTest, TileWithoutMeshRendererIsDressedAndCountedAllTheSame) {
    Field_Manager& field = makeField(2, CropStatus::Plowed);
    // Added before the first frame, so the field counts it as its third tile; working it alone
    // gives 1/3, or 33.33 percent.
    furrow::SceneObject* bare = engine.scene().createObject("Bare", &field.object());
    bare->addComponent<furrow::BoxCollider>()->isTrigger = true;
    auto* crop = bare->addComponent<Crop_Entity>();
    engine.runFrames(1);
    EXPECT_FALSE(crop->_meshRenderer);
    EXPECT_EQ(overlays(*crop), std::vector<std::string>{"Furrows"});
    crop->ChangeCondition();
    engine.runFrames(1);
    EXPECT_EQ(overlays(*crop), std::vector<std::string>{"Seedlings"});
    EXPECT_NEAR(field.CurrentProgress, 33.33f, 0.01f);
}

TEST_F(FarmingTest, CropLooksAssetRefusesUnknownLandWithItsName) {
    auto bad = dir_ / "bad_looks.json";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before loadFile reads it.
    std::ofstream(bad) << R"({"clearedLand": {}, "swampLand": {}})";
    std::string error;
    EXPECT_FALSE(Field_Properties::loadFile(bad, error));
    EXPECT_NE(error.find("swampLand"), std::string::npos) << error;

    auto p = looks();
    EXPECT_EQ(p->plowedLand._material->name(), "plowed");
    EXPECT_FALSE(p->clearedLand._object) << "cleared ground has no overlay";
    // A status without a look yields a null pointer, so callers of forStatus have to check the
    // result.
    EXPECT_EQ(p->forStatus(static_cast<CropStatus>(9)), nullptr);
}

}  // namespace
}  // namespace game::test
