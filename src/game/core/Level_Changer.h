#pragma once
// The level outcome: the countdown clock, the start, pause, help, win and failure
// panels, the coin reward and the unlock, and leaving the level (restart, next level,
// main menu).
//
// Time scale through a level: 0 from the start until the start panel's OK; 1 while
// playing (slow motion may lower it); 0 while pause or help is open; 0 after the
// outcome. The clock counts scaled time since the scene was loaded, so the limit runs
// from the OK and pauses do not use it up.
//
// Panels by index: 0 pause; 1 and 7 failure; 2 win; 4 help; 5 failure extra; 6 win
// extra; 8 start (mission text). Index 3 is not used.
//
// Figures: scoreText1 is the coin counter (always the coin total); scoreText is what
// the win paid, levelRewardText and levelScoreText its two parts: the level's table
// reward and the score (the objectives' scores during the level plus the score the
// win passed). Level_Text shows the level's number as the level list counts, from 1.
#include <string>
#include <vector>

#include "game/core/Level_Manager.h"
#include "platform/runtime/Engine.h"

namespace furrow {
class SoundEmitter;
namespace ui {
class Slider;
class Text;
}  // namespace ui
}  // namespace furrow

namespace game {

class Level_Changer : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "Level_Changer";
    static void bind(furrow::Binder<Level_Changer>& b);

    static constexpr int kTimeOutFailure = 1;        // index in LevelFailedScenerios
    static constexpr int kStartPanel = 8;
    static constexpr float kLoadingBarSpeed = 35.0f; // bar units per scaled second
    static constexpr float kLoadingBarLoadAt = 78.0f;

    furrow::Ref<furrow::ui::Text> timeText;
    furrow::Ref<furrow::ui::Text> scoreText;
    furrow::Ref<furrow::ui::Text> scoreText1;
    furrow::Ref<furrow::ui::Text> Level_Text;
    furrow::Ref<furrow::ui::Text> Level_Text1;
    furrow::Ref<furrow::SceneObject> Next;
    std::vector<furrow::Ref<furrow::SceneObject>> panels;                 // at least 9
    std::vector<furrow::Ref<furrow::SceneObject>> LevelFailedScenerios;   // by failure kind
    furrow::Ref<furrow::SceneObject> mask;
    furrow::Ref<furrow::ui::Text> objectiveText;
    // Only its length matters: the start panel is used when it is not empty.
    std::vector<std::string> objectiveTexts;
    furrow::Ref<furrow::ui::Text> coinsText;
    furrow::Ref<furrow::ui::Text> levelRewardText;   // the win panel's table reward
    furrow::Ref<furrow::ui::Text> levelScoreText;    // the win panel's score
    // After the last level's win: finishButton stands where Next would and opens
    // campaignPanel, whose campaignText sums up the campaign.
    furrow::Ref<furrow::SceneObject> finishButton;
    furrow::Ref<furrow::SceneObject> campaignPanel;
    furrow::Ref<furrow::ui::Text> campaignText;
    // The mission panel names the vehicle the level hands out, which may not be the
    // one chosen in the showroom: vehicleNames runs parallel to the manager's
    // playerVehicles.
    furrow::Ref<furrow::ui::Text> vehicleText;
    std::vector<std::string> vehicleNames;
    furrow::Ref<furrow::SceneObject> loadingImage;
    std::vector<furrow::Ref<furrow::ui::Slider>> loadingSlider;           // 0..100
    furrow::Ref<Level_Manager> manager;   // set at start
    bool levelend = false;                // the clock has reported its time-out
    float levelTime = 0.0f;               // seconds, set at start
    float localTimescale = 1.0f;          // the time scale the pause panel interrupted

    // The scene's outcome behaviour, cached like Level_Manager::instance().
    static Level_Changer* instance();

    void start() override;
    void update() override;

    // Ends the level once: a second call (a level script ending twice, or a win whose
    // delay outlived a time-out) is reported and ignored, so nothing is paid twice.
    void LevelCompleted(int Score, bool Levelcomp, int failScenerio);
    void LevelFailed(int LevelFailed);
    // Pays score during the level; after its end (win or loss) nothing more is paid.
    void UpdateScore(int score);
    void OK_run(furrow::SceneObject* diag);
    void OnPauseClick();
    void OnResumeClick();
    void OnHelpClick();
    void OnRestartClick(int ad);
    void OnMainMenuClick(int ad);
    void OnNextCLilck();
    void LoadLevel(int i);
    void OnReview_Cick();
    void ShowCampaignComplete();

    // The campaign panel's text from the stored figures.
    static std::string campaignSummary(int levelsWon, int levelCount, int coinsEarned, double playSeconds);

private:
    furrow::Routine Loading();
    furrow::SceneObject* panel(int index) const;
    void showPanel(int index, bool shown);
    // Another of the panels that stop the game (pause 0, help 4, start, or a result)
    // is up, so closing panel `except` must leave the time scale at 0.
    bool heldByAnotherPanel(int except) const;
    // Escape / pad Start ("Pause"): closes help, else opens or closes the pause panel.
    void pauseKey();
    // The mask stays up while the pause or the help panel is.
    void maskFollowsPanels();
    void showOnlyFailure(int index);
    furrow::SoundEmitter* backgroundMusic() const;
    void setText(const furrow::Ref<furrow::ui::Text>& text, const std::string& value);

    void countPlayTime();

    bool outcomeShown_ = false;
    bool playTimeCounted_ = false;
    int levelScore_ = 0;   // coins UpdateScore paid during this level
};

}  // namespace game
