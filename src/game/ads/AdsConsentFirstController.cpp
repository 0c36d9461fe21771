/*
 * Runs the consent screen: it loads pictures named after the stored game id, records the player's
 * choice and moves on to scene 1. When start() finds consent stored, it loads the splash picture
 * and starts the timed ad-then-scene routine at once; otherwise it also loads the two consent
 * pictures and leaves that routine to Okbutton(). A picture goes from pictureLocation() through
 * startPicture() to PictureRoutine(), which waits for the fetch before it touches the target
 * object. The handlers and the routines share the consent value in the settings store.
 */
#include "game/ads/AdsConsentFirstController.h"

#include "game/ads/AdsManager.h"
#include "game/core/GameState.h"
#include "game/core/SettingsKeys.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"

namespace game {
namespace {

constexpr int kPictureSide = 512;          // pixels, until the fetched picture sets its size
constexpr float kPixelsPerUnit = 128.0f;
constexpr double kAdAfterSeconds = 3.0;    // scaled
constexpr double kMenuAfterAdSeconds = 5.0;

// When the reference yields null nothing happens, so one absent panel does not stop the caller's
// other steps.
void setActive(const furrow::Ref<furrow::SceneObject>& object, bool on) {
    if (auto* o = object.get()) o->setActive(on);
}

// A key that was never stored reads as 0, the same as consent withdrawn.
int consent() { return furrow::engine().settings().getInt(keys::ConsentAd, 0); }

// The game id becomes part of a file name: anything that could name another folder
// (separators, "..", percent escapes that decode to them) is refused.
std::string gameIdProblem(const std::string& id) {
    // Two dots in a row are refused anywhere in the id: "farm..1" fails while "farm.1" passes.
    if (id.find_first_of("/\\%") != std::string::npos || id.find("..") != std::string::npos)
        return "game id '" + id + "' may not hold '/', '\\', '%' or '..'";
    // Unsigned, so that bytes above 0x7f, as in UTF-8 text, do not turn negative and count as
    // below 0x20.
    for (unsigned char c : id)
        if (c < 0x20 || c == 0x7f) return "game id holds a control character";
    return {};
}

}  // namespace

void AdsConsentFirstController::bind(furrow::Binder<AdsConsentFirstController>& b) {
    b.field("consentad_untickpanel", &AdsConsentFirstController::consentad_untickpanel)
     .field("consenttad_tickpanel", &AdsConsentFirstController::consenttad_tickpanel)
     .field("UserSplash", &AdsConsentFirstController::UserSplash)
     .field("PrivacyLink", &AdsConsentFirstController::PrivacyLink)
     .staticField("firstcount", &GameState::firstcount)
     .field("imagePath1", &AdsConsentFirstController::imagePath1)
     .field("imagePath2", &AdsConsentFirstController::imagePath2)
     .method("On_tickbutton", &AdsConsentFirstController::On_tickbutton)
     .method("On_Untickbutton", &AdsConsentFirstController::On_Untickbutton)
     .method("Okbutton", &AdsConsentFirstController::Okbutton)
     .method("On_withdraw", &AdsConsentFirstController::On_withdraw)
     .method("On_consentokMainbutton", &AdsConsentFirstController::On_consentokMainbutton)
     .method("OnMoreButtonClicked", &AdsConsentFirstController::OnMoreButtonClicked)
     .method("PrivacyOpen", &AdsConsentFirstController::PrivacyOpen);
}

void AdsConsentFirstController::start() {
    if (consent() != 0) {
        setActive(consentad_untickpanel, false);
        LoadSplashPicture();
        startRoutine(WaitForMainMenu());
    } else {
        LoadSplashPicture();
        LoadFirstConsentPicture();
        LoadSecondConsentPicture();
    }
    // The waits in WaitForMainMenu() count scaled time, so at another scale they would not last
    // their 3 and 5 real seconds.
    furrow::engine().clock().timeScale = 1.0f;
}

// Returns the file URL, or an empty string with the reason in refusal. The id and suffix are
// joined directly: id "farm" with "UserSplash.jpg" ends the URL in "/farmUserSplash.jpg".
std::string AdsConsentFirstController::pictureLocation(const std::string& suffix, std::string& refusal) {
    const std::string id = furrow::engine().settings().getString(keys::GameId, "");
    refusal = gameIdProblem(id);
    if (!refusal.empty()) return {};
    // Every platform but Android reads the folder through a file URL.
    return "file:///" + adServices().app().streamingAssetsPath().string() + "/" + id + suffix;
}

void AdsConsentFirstController::LoadSplashPicture() {
    std::string refusal;
    imagePath2 = pictureLocation("UserSplash.jpg", refusal);
    startPicture(UserSplash, imagePath2, refusal, Picture::Splash);
}

void AdsConsentFirstController::LoadFirstConsentPicture() {
    // The splash picture has already been requested when this hides its object; Okbutton() shows
    // the object again.
    setActive(UserSplash, false);
    std::string refusal;
    imagePath1 = pictureLocation("ConsentS1.jpg", refusal);
    startPicture(consentad_untickpanel, imagePath1, refusal, Picture::FirstConsent);
}

void AdsConsentFirstController::LoadSecondConsentPicture() {
    std::string refusal;
    // This replaces the splash location that start() had put in imagePath2. The splash routine is
    // unaffected, as it holds its own copy of the location.
    imagePath2 = pictureLocation("ConsentS2.jpg", refusal);
    startPicture(consenttad_tickpanel, imagePath2, refusal, Picture::SecondConsent);
}

// A refused location ends here with a debug line: no fetch starts and the target stays as it was.
void AdsConsentFirstController::startPicture(furrow::Ref<furrow::SceneObject> target, const std::string& location,
                                             const std::string& refusal, Picture which) {
    if (!refusal.empty()) {
        furrow::log::debug("filenotfound", refusal);
        return;
    }
    startRoutine(PictureRoutine(target, location, which));
}

// The parameters are taken by value because the coroutine outlives the call that starts it, and
// references to the caller's variables could dangle after the first wait.
furrow::Routine AdsConsentFirstController::PictureRoutine(furrow::Ref<furrow::SceneObject> target, std::string location,
                                                          Picture which) {
    auto texture = furrow::Texture::create(kPictureSide, kPictureSide);
    auto request = adServices().web().get(location);
    // A named awaiter: this compiler destroys a temporary in a co_await operand twice,
    // which would release the request's count once too often.
    furrow::wait::Until fetched([request] { return request->isDone(); });
    co_await fetched;
    if (request->result() != furrow::WebResult::Success) {
        furrow::log::debug("filenotfound", request->error());
        co_return;
    }
    if (!texture->loadImage(request->body())) {
        furrow::log::debug("filenotfound", location, ": not a PNG or JPEG picture");
        co_return;
    }
    // Resolved only after the wait, since the target may have gone in the meantime. A missing
    // object or one without an Image ends the routine quietly.
    auto* object = target.get();
    auto* image = object ? object->getComponent<furrow::ui::Image>() : nullptr;
    if (!image) co_return;
    image->setEnabled(true);
    // The size is read after loadImage(), so an 800 by 600 picture gives the rectangle {0, 0, 800,
    // 600}.
    auto sprite = furrow::Sprite::create(texture, {0, 0, float(texture->width()), float(texture->height())},
                                         {0.5f, 0.5f}, kPixelsPerUnit);
    // A picture set in code is drawn from the texture, whole; a scene sprite would win.
    image->sprite.clear();
    image->texture = sprite->texture();
    // An early OK has already dismissed the consent screen: keep it dismissed.
    if (which == Picture::FirstConsent && consent() == 0) setActive(consentad_untickpanel, true);
}

// The two waits add up: the ad is requested after 3 seconds and scene 1 is loaded 5 seconds later,
// at about 8.
furrow::Routine AdsConsentFirstController::WaitForMainMenu() {
    co_await furrow::wait::Seconds(kAdAfterSeconds);
    // Without a running AdsManager the ad is skipped, but the second wait and the scene load still
    // follow.
    if (auto* manager = GameState::get().running<AdsManager>().get()) manager->ShowInterstitialAd();
    co_await furrow::wait::Seconds(kMenuAfterAdSeconds);
    furrow::engine().loadScene(1);
}

// Swaps the panels and leaves the stored consent alone; On_Untickbutton() swaps them back.
void AdsConsentFirstController::On_tickbutton() {
    setActive(consenttad_tickpanel, true);
    setActive(consentad_untickpanel, false);
}

void AdsConsentFirstController::On_Untickbutton() {
    setActive(consenttad_tickpanel, false);
    setActive(consentad_untickpanel, true);
}

void AdsConsentFirstController::Okbutton() {
    setActive(UserSplash, true);
    setActive(consentad_untickpanel, false);
    setActive(consenttad_tickpanel, false);
    // From here on start() takes the branch without the consent pictures, until On_withdraw()
    // stores 0 again.
    furrow::engine().settings().setInt(keys::ConsentAd, 1);
    startRoutine(WaitForMainMenu());
}

// Changes no panel and stops no routine; start() acts on the new value when it next runs.
void AdsConsentFirstController::On_withdraw() { furrow::engine().settings().setInt(keys::ConsentAd, 0); }

// Stores the same value as Okbutton() but leaves the panels alone and does not start the routine
// that leads to scene 1.
void AdsConsentFirstController::On_consentokMainbutton() { furrow::engine().settings().setInt(keys::ConsentAd, 1); }

// This link comes from the ads config, whereas PrivacyOpen() uses the controller's own bound
// PrivacyLink field.
void AdsConsentFirstController::OnMoreButtonClicked() { adServices().app().openUrl(adsConfig().developerStoreLink); }

void AdsConsentFirstController::PrivacyOpen() { adServices().app().openUrl(PrivacyLink); }

}  // namespace game
