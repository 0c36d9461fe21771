/*
 * Runs a level from its paused opening to its result and on to the next scene. start reads the
 * time limit and fills the texts with the clock held at 0, OK_run sets the clock going, and update
 * counts down until LevelCompleted or LevelFailed ends the level or the limit runs out.
 * outcomeShown_ marks that end: after it no score is paid and the pause panel no longer opens.
 * Pause, help and the start panel share the engine's time scale, so closing pause or help asks
 * heldByAnotherPanel before play goes on.
 */
#include "game/core/Level_Changer.h"

#include <algorithm>
#include <cmath>

#include "game/core/CoinText.h"
#include "game/core/GameState.h"
#include "game/core/MissionDescription.h"
#include "game/core/Progress.h"
#include "platform/audio/AudioSystem.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace game {

void Level_Changer::bind(furrow::Binder<Level_Changer>& b) {
    b.field("timeText", &Level_Changer::timeText)
     .field("scoreText", &Level_Changer::scoreText)
     .field("scoreText1", &Level_Changer::scoreText1)
     .field("Level_Text", &Level_Changer::Level_Text)
     .field("Level_Text1", &Level_Changer::Level_Text1)
     .field("Next", &Level_Changer::Next)
     .field("panels", &Level_Changer::panels)
     .field("LevelFailedScenerios", &Level_Changer::LevelFailedScenerios)
     .field("mask", &Level_Changer::mask)
     .field("objectiveText", &Level_Changer::objectiveText)
     .field("objectiveTexts", &Level_Changer::objectiveTexts)
     .field("coinsText", &Level_Changer::coinsText)
     .field("levelRewardText", &Level_Changer::levelRewardText)
     .field("levelScoreText", &Level_Changer::levelScoreText)
     .field("finishButton", &Level_Changer::finishButton)
     .field("campaignPanel", &Level_Changer::campaignPanel)
     .field("campaignText", &Level_Changer::campaignText)
     .field("vehicleText", &Level_Changer::vehicleText)
     .field("vehicleNames", &Level_Changer::vehicleNames)
     .field("loadingImage", &Level_Changer::loadingImage)
     .field("loadingSlider", &Level_Changer::loadingSlider)
     .field("manager", &Level_Changer::manager)
     .field("levelend", &Level_Changer::levelend)
     .field("levelTime", &Level_Changer::levelTime)
     .field("localTimescale", &Level_Changer::localTimescale);
    // LevelCompleted is not registered; it is called directly from C++, by update on a time-out
    // and by Level_Manager after its delay. The spellings OnNextCLilck and OnReview_Cick are the
    // registered names, so callers by name depend on them.
    b.method("LevelFailed", &Level_Changer::LevelFailed)
     .method("UpdateScore", &Level_Changer::UpdateScore)
     .method("OK_run", &Level_Changer::OK_run)
     .method("OnPauseClick", &Level_Changer::OnPauseClick)
     .method("OnResumeClick", &Level_Changer::OnResumeClick)
     .method("OnHelpClick", &Level_Changer::OnHelpClick)
     .method("OnRestartClick", &Level_Changer::OnRestartClick)
     .method("OnMainMenuClick", &Level_Changer::OnMainMenuClick)
     .method("OnNextCLilck", &Level_Changer::OnNextCLilck)
     .method("LoadLevel", &Level_Changer::LoadLevel)
     .method("OnReview_Cick", &Level_Changer::OnReview_Cick)
     .method("ShowCampaignComplete", &Level_Changer::ShowCampaignComplete);
}

Level_Changer* Level_Changer::instance() { return GameState::findRunning<Level_Changer>(); }

namespace {
std::string coins(int value) { return coinText(value); }
}  // namespace

// ---- helpers ----

furrow::SceneObject* Level_Changer::panel(int index) const {
    // An index outside the array gives a warning and null, an unset entry inside it gives null
    // silently. The callers test for null, so a missing panel just means nothing is shown.
    if (index < 0 || index >= static_cast<int>(panels.size())) {
        furrow::log::warn("Level_Changer on ", object().path(), ": panels has no index ", index, " (size ",
                          panels.size(), "); that panel is left as it is");
        return nullptr;
    }
    return panels[static_cast<std::size_t>(index)].get();
}

void Level_Changer::showPanel(int index, bool shown) {
    if (auto* p = panel(index)) p->setActive(shown);
}

void Level_Changer::showOnlyFailure(int index) {
    if (index < 0 || index >= static_cast<int>(LevelFailedScenerios.size()))
        furrow::log::warn("Level_Changer on ", object().path(), ": LevelFailedScenerios has no index ", index,
                          " (size ", LevelFailedScenerios.size(), "); every explanation is hidden");
    // The whole array is walked, so an explanation left active earlier goes off in the same pass
    // that shows the new one. A bad index matches no entry.
    for (std::size_t i = 0; i < LevelFailedScenerios.size(); ++i)
        if (auto* o = LevelFailedScenerios[i].get()) o->setActive(static_cast<int>(i) == index);
}

void Level_Changer::setText(const furrow::Ref<furrow::ui::Text>& text, const std::string& value) {
    if (auto* t = text.get()) t->text = value;
}

furrow::SoundEmitter* Level_Changer::backgroundMusic() const {
    // The music object exists only when the scene's audio manager has a clip to play;
    // without it the music steps do nothing.
    Level_Manager* m = manager.get();
    AudioManager* audio = m ? m->audio.get() : nullptr;
    furrow::SceneObject* music = audio ? audio->BGMusic.get() : nullptr;
    return music ? music->getComponent<furrow::SoundEmitter>() : nullptr;
}

// ---- level start and clock ----

void Level_Changer::start() {
    auto& store = furrow::engine().settings();
    // The limit, the vehicle name and the sounds come through the manager. It chooses its player
    // in awake, and the vehicle text below relies on that having happened.
    manager = Level_Manager::instance();
    GameState::get().time = 0.0f;

    if (Level_Manager* m = manager.get()) {
        const int level = GameState::get().levels;
        if (level >= 0 && level < static_cast<int>(m->env_Objects.size()))
            levelTime = m->env_Objects[static_cast<std::size_t>(level)].levelTime;
        else
            furrow::log::warn("Level_Changer on ", object().path(), ": env_Objects has no index ", level,
                              "; the level has no time limit entry and keeps levelTime ", levelTime);
    } else {
        furrow::log::warn("Level_Changer on ", object().path(), ": no Level_Manager in the scene");
    }

    if (Level_Manager* m = manager.get(); m && vehicleText) {
        std::string name;
        // Stops at the shorter array, so a vehicle without an entry in vehicleNames leaves the
        // name empty and the text blank instead of reading past the end.
        for (std::size_t i = 0; i < m->playerVehicles.size() && i < vehicleNames.size(); ++i)
            if (m->player && m->playerVehicles[i].get() == m->player.get()) name = vehicleNames[i];
        setText(vehicleText, name.empty() ? "" : "This level is played with the " + name + ".");
    }

    // Shown as the level list counts them: index 0 is "Level 1".
    const std::string levelNumber = std::to_string(static_cast<long long>(store.getInt(keys::CurrentLevel, 0)) + 1);
    // The 1 was added in long long, so a stored index at the top of the int range does not
    // overflow.
    setText(Level_Text, levelNumber);
    setText(Level_Text1, levelNumber);
    progress::checkRatingKeys(store);

    const bool lastLevel = GameState::get().levels >= Level_Manager::Total_Levels;
    if (lastLevel)
        if (auto* next = Next.get()) next->setActive(false);
    if (auto* finish = finishButton.get()) finish->setActive(lastLevel);
    if (auto* p = campaignPanel.get()) p->setActive(false);

    // A level without a mission text still opens the panel, with the text empty: the clock stands
    // at 0 and the panel's OK is what starts it.
    if (objectiveText && !objectiveTexts.empty()) {
        auto mission = MissionDescription::objectiveFor(GameState::get().levels);
        if (!mission)
            furrow::log::warn("Level_Changer on ", object().path(), ": no mission text for level ",
                              GameState::get().levels);
        setText(objectiveText, mission.value_or(""));
        showPanel(8, true);
    }

    // scoreText is the win panel's pay-out; writing the coins there too would show a
    // stale total under the win.
    setText(scoreText1, coins(store.getInt(Level_ManagerKeys::money, 0)));

    furrow::AudioSystem::get().setListenerVolume(store.getInt(Level_ManagerKeys::isSound_Disable, 0) != 0 ? 0.0f : 1.0f);
    furrow::engine().clock().timeScale = 0.0f;
}

void Level_Changer::update() {
    // Must come before the time-scale test. While pause or help is open the scale is 0, so a key
    // read after the early return could open a panel but not close it again.
    pauseKey();
    const auto& clock = furrow::engine().clock();
    if (!(clock.timeScale > 0.0f)) return;
    const float remaining = levelTime - static_cast<float>(clock.timeSinceLoad);
    GameState::get().time = remaining;
    if (remaining > 0.0f) {
        const int whole = static_cast<int>(remaining);
        // With 125.4 seconds left, whole is 125, minutes is floor(2.09) = 2 and 125 % 60 = 5,
        // which reads "02:05". Fractions are cut, so "00:00" already shows during the last second
        // before the time-out.
        const int minutes = static_cast<int>(std::floor(remaining / 60.0f));
        setText(timeText, furrow::ui::formatNumber(minutes, "00") + ":" + furrow::ui::formatNumber(whole % 60, "00"));
    } else if (!levelend) {
        setText(timeText, "00:00");
        // Set so that the time-out is reported once even if the clock runs again, as it does after
        // Next. If the level was already decided, LevelCompleted ignores the report.
        levelend = true;
        LevelCompleted(0, false, kTimeOutFailure);
    }
}

// ---- outcome ----

void Level_Changer::LevelCompleted(int Score, bool Levelcomp, int failScenerio) {
    // Tested before any effect below, so a repeated call cannot pay, play a sound or swap panels.
    // LevelFailed sets the same flag, so a win that arrives after it is dropped too.
    if (outcomeShown_) {
        furrow::log::warn("Level_Changer on ", object().path(), ": the level has already ended; LevelCompleted(",
                          Score, ", ", Levelcomp ? "true" : "false", ", ", failScenerio, ") is ignored");
        return;
    }
    outcomeShown_ = true;
    furrow::log::debug("Level Complete Called");
    countPlayTime();
    Level_Manager* m = manager.get();
    if (m) m->FadeIn();
    if (auto* music = backgroundMusic()) music->Stop();
    if (AudioManager* audio = m ? m->audio.get() : nullptr) audio->PlayButtonSound(Levelcomp ? "Win" : "Lose");

    showPanel(1, !Levelcomp);
    showPanel(7, !Levelcomp);
    showPanel(2, Levelcomp);
    if (m) m->FadeOut();

    if (Levelcomp) {
        const int level = GameState::get().levels;
        auto bonus = MissionDescription::rewardFor(level);
        if (!bonus)
            furrow::log::warn("Level_Changer on ", object().path(), ": no reward for level ", level,
                              "; only the score is paid");
        // Holds only what is still owed, because UpdateScore has already paid levelScore_. With 50
        // paid during the level, a Score of 100 and a table reward of 500, recordWin gets 600,
        // levelScoreText shows 150 and scoreText shows 650, the sum of its two parts.
        const int reward = Score + bonus.value_or(0);
        // The panel shows all the level paid: the objectives' scores were paid as they
        // were met, the win pays the rest now.
        setText(levelRewardText, coins(bonus.value_or(0)));
        setText(levelScoreText, coins(levelScore_ + Score));
        setText(scoreText, coins(levelScore_ + reward));
        auto& store = furrow::engine().settings();
        progress::recordWin(store, level, reward);
        // Read back after the win is recorded, so that both coin texts include this level's
        // reward.
        const std::string total = coins(store.getInt(Level_ManagerKeys::money, 0));
        setText(coinsText, total);
        setText(scoreText1, total);
        showPanel(4, false);
        showPanel(6, true);
    } else {
        showPanel(5, true);
        showOnlyFailure(failScenerio);
    }
    furrow::engine().clock().timeScale = 0.0f;
}

// Shows the loss directly, without the sound, fade or music stop of LevelCompleted. Inside the
// body the name LevelFailed means the parameter, the index of the explanation.
void Level_Changer::LevelFailed(int LevelFailed) {
    outcomeShown_ = true;
    countPlayTime();
    showPanel(1, true);
    showOnlyFailure(LevelFailed);
    furrow::engine().clock().timeScale = 0.0f;
}

void Level_Changer::UpdateScore(int score) {
    // Next runs the clock again while the loading screen is up; a script that meets an
    // objective then would pay past the win panel's figures.
    if (outcomeShown_) {
        furrow::log::debug("Level_Changer on ", object().path(), ": the level has ended; a score of ", score,
                           " is not paid");
        return;
    }
    auto& store = furrow::engine().settings();
    // Paid at once rather than at the win, so a later loss does not take the coins back.
    // levelScore_ keeps the sum for the win panel's figures.
    progress::earnCoins(store, score);
    levelScore_ += score;
    setText(scoreText1, coins(store.getInt(Level_ManagerKeys::money, 0)));
}

// ---- panels ----

void Level_Changer::OK_run(furrow::SceneObject* diag) {
    if (diag) diag->setActive(false);
    if (auto* m = mask.get()) m->setActive(false);
    furrow::engine().clock().timeScale = 1.0f;
}

void Level_Changer::OnPauseClick() {
    auto& clock = furrow::engine().clock();
    furrow::SceneObject* pause = panel(0);
    if (!pause) return;
    if (!pause->activeSelf()) {
        // Over a result there is no play to pause, and closing the pause panel again
        // would set the clock going behind the result.
        if (outcomeShown_) return;
        pause->setActive(true);
        // Saved before it is overwritten so that slow motion survives a pause: opened at a scale
        // of 0.3, the panel puts 0.3 back when closed here, unless another panel still holds the
        // game.
        localTimescale = clock.timeScale;
        clock.timeScale = 0.0f;
        if (auto* m = mask.get()) m->setActive(true);
        if (auto* music = backgroundMusic()) music->Stop();
    } else {
        pause->setActive(false);
        clock.timeScale = heldByAnotherPanel(0) ? 0.0f : localTimescale;
        // Has to follow the change of the panel itself, because the mask is worked out from the
        // panels that are active at that moment.
        maskFollowsPanels();
        if (auto* music = backgroundMusic()) music->Play();
    }
}

void Level_Changer::OnResumeClick() {
    showPanel(0, false);
    const bool held = heldByAnotherPanel(0);
    maskFollowsPanels();
    furrow::engine().clock().timeScale = held ? 0.0f : 1.0f;
    if (!held)
        if (auto* music = backgroundMusic()) music->Play();
}

void Level_Changer::OnHelpClick() {
    furrow::SceneObject* help = panel(4);
    if (!help) return;
    const bool open = !help->activeSelf();
    help->setActive(open);
    // Closing help resumes play only when nothing else holds the game stopped.
    const bool held = open || heldByAnotherPanel(4);
    // If help is closed while the pause panel is up, open is false but heldByAnotherPanel(4) finds
    // panel 0, so the scale stays at 0.
    furrow::engine().clock().timeScale = held ? 0.0f : 1.0f;
    maskFollowsPanels();
}

void Level_Changer::maskFollowsPanels() {
    auto shown = [this](int index) { furrow::SceneObject* p = panel(index); return p && p->activeSelf(); };
    if (auto* m = mask.get()) m->setActive(shown(0) || shown(4));
}

bool Level_Changer::heldByAnotherPanel(int except) const {
    if (outcomeShown_) return true;
    for (int index : {0, 4, kStartPanel}) {
        // Reads the array directly instead of through panel(), so this query logs no warning when
        // the array is short.
        if (index == except || index >= static_cast<int>(panels.size())) continue;
        if (furrow::SceneObject* p = panels[static_cast<std::size_t>(index)].get(); p && p->activeSelf()) return true;
    }
    return false;
}

void Level_Changer::pauseKey() {
    if (!furrow::engine().input().buttonDown("Pause") || outcomeShown_) return;
    // The key closes whatever interrupts play, help first; it never skips the start panel.
    if (furrow::SceneObject* start = panel(kStartPanel); start && start->activeSelf()) return;
    // With help open over pause, the first press closes help and the second closes pause. With
    // neither open, a press opens pause.
    if (furrow::SceneObject* help = panel(4); help && help->activeSelf()) OnHelpClick();
    else OnPauseClick();
}

// ---- leaving the level ----

void Level_Changer::OnRestartClick(int ad) {
    // Must precede loadScene, because the time added is the time since this scene was loaded.
    // After a result it adds nothing, since the outcome has already counted it. GameState's levels
    // is left alone, so the same level starts again.
    countPlayTime();
    furrow::engine().loadScene("GamePlay");
}

void Level_Changer::OnMainMenuClick(int ad) {
    countPlayTime();
    furrow::engine().loadScene("MainMenu");
}

void Level_Changer::OnNextCLilck() {
    // Every level up to the last (Total_Levels is the last index) has a next one; only
    // the last leaves for the main menu.
    const bool last = GameState::get().levels >= Level_Manager::Total_Levels;
    if (!last) {
        ++GameState::get().levels;
        // The stored index moves together with GameState's levels because the next scene uses
        // both: Level_Manager picks the environment by levels and the set-up row by CurrentLevel.
        furrow::engine().settings().setInt(keys::CurrentLevel, GameState::get().levels);
    }
    if (auto* screen = loadingImage.get()) screen->setActive(true);
    startRoutine(Loading());
    // Loading fills its bars by scaled time, so at the result's scale of 0 they would never move.
    furrow::engine().clock().timeScale = 1.0f;
    if (last) furrow::engine().loadScene("MainMenu");
}

void Level_Changer::countPlayTime() {
    if (playTimeCounted_) return;
    playTimeCounted_ = true;
    progress::addPlayTime(furrow::engine().settings(), furrow::engine().clock().timeSinceLoad);
}

std::string Level_Changer::campaignSummary(int levelsWon, int levelCount, int coinsEarned, double playSeconds) {
    // Zero, negative and NaN values fail the comparison and count as 0. 3725.9 seconds give 1
    // hour, 62 % 60 = 2 minutes and 5 seconds, shown as "1:02:05"; 125 seconds show as "2:05",
    // since the leading part is not padded.
    const long long total = playSeconds > 0.0 ? static_cast<long long>(playSeconds) : 0;
    const long long hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
    std::string clock = (hours > 0 ? std::to_string(hours) + ":" + furrow::ui::formatNumber(minutes, "00")
                                   : std::to_string(minutes)) + ":" + furrow::ui::formatNumber(seconds, "00");
    return "Levels won: " + std::to_string(levelsWon) + " of " + std::to_string(levelCount) +
           "\nCoins earned: " + coinText(coinsEarned) + "\nPlay time: " + clock;
}

void Level_Changer::ShowCampaignComplete() {
    auto& store = furrow::engine().settings();
    // Total_Levels is the last index, so the count is one more. The clamp below turns a stored 0,
    // which would give -1 levels won, into 0 and caps the figure at the count.
    const int levelCount = Level_Manager::Total_Levels + 1;
    // "unlockedlevel" counts one past the levels won in order (the first is unlocked free).
    const int won = std::clamp(store.getInt(UI_HandlerKeys::UnlockedLevels) - 1, 0, levelCount);
    setText(campaignText, campaignSummary(won, levelCount, store.getInt(keys::CoinsEarned),
                                          store.getFloat(keys::PlaySeconds)));
    showPanel(2, false);
    showPanel(6, false);
    if (auto* p = campaignPanel.get()) p->setActive(true);
    Level_Manager* m = manager.get();
    if (AudioManager* audio = m ? m->audio.get() : nullptr) audio->PlayButtonSound("CampaignComplete");
}

void Level_Changer::LoadLevel(int i) {
    GameState::get().levels = i;
    furrow::engine().loadScene("GamePlay");
}

void Level_Changer::OnReview_Cick() { furrow::engine().settings().setString(Level_ManagerKeys::isRated, keys::Rated); }

furrow::Routine Level_Changer::Loading() {
    // The first bar decides when to load; without it the bars could never get there.
    if (loadingSlider.empty() || !loadingSlider.front()) {
        furrow::log::warn("Level_Changer on ", object().path(), ": loadingSlider[0] is not set; loading at once");
    } else {
        for (;;) {
            for (auto& bar : loadingSlider) {
                if (auto* s = bar.get()) s->setValue(s->value() + furrow::engine().clock().deltaTime * kLoadingBarSpeed);
                co_await furrow::wait::NextFrame{};
            }
            // Fetched again each round, because the slider may have gone during the frames waited.
            // A null one ends the loop and the load still takes place.
            furrow::ui::Slider* first = loadingSlider.front().get();
            // A bar that ends below the load mark loads when it is full.
            if (!first || first->value() > kLoadingBarLoadAt || first->value() >= first->maxValue) break;
        }
    }
    furrow::engine().loadScene("GamePlay");
    for (auto& bar : loadingSlider) {
        if (auto* s = bar.get()) s->setValue(100.0f);
        co_await furrow::wait::NextFrame{};
    }
    stopAllRoutines();
}

}  // namespace game
