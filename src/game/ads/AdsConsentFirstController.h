#pragma once
// The first scene: a splash picture and, until the player has pressed OK once, the ad
// consent screen (two panels, box unticked and ticked). The pictures are JPEG files in
// the streaming-assets folder named after the stored "GameId", fetched at run time into
// the panels' image widgets. After OK, and at every start once consent is given, the
// splash stays for 8 seconds of scaled time, with one interstitial asked of the ad
// manager after the first 3, and then the main menu (build index 1) loads.
//
// The consent answer is the int key "ConsentAd": 0 not given, 1 given.
#include <cstdint>
#include <string>

#include "game/ads/AdServices.h"
#include "platform/runtime/Engine.h"

namespace game {

class AdsConsentFirstController : public furrow::Behaviour {
public:
    static constexpr const char* kTypeName = "AdsConsentFirstController";
    static void bind(furrow::Binder<AdsConsentFirstController>& b);

    // Each panel's image widget receives its picture.
    furrow::Ref<furrow::SceneObject> consentad_untickpanel;
    furrow::Ref<furrow::SceneObject> consenttad_tickpanel;
    furrow::Ref<furrow::SceneObject> UserSplash;
    std::string PrivacyLink = adsConfig().privacyLink;
    std::string imagePath1;   // the first consent picture
    std::string imagePath2;   // the splash picture, later the second consent picture

    void start() override;

    // The tick box only switches between the two pictures; OK gives consent from either.
    void On_tickbutton();
    void On_Untickbutton();
    void Okbutton();
    void On_withdraw();
    void On_consentokMainbutton();
    void OnMoreButtonClicked();
    void PrivacyOpen();

    // Where a picture is fetched from; empty (with why in refusal) when the stored game
    // id could lead outside the streaming-assets folder.
    static std::string pictureLocation(const std::string& suffix, std::string& refusal);

private:
    enum class Picture { Splash, FirstConsent, SecondConsent };

    void LoadSplashPicture();
    void LoadFirstConsentPicture();
    void LoadSecondConsentPicture();
    void startPicture(furrow::Ref<furrow::SceneObject> target, const std::string& location,
                      const std::string& refusal, Picture which);
    // The location is taken by value when the routine starts: a later change of the
    // imagePath fields does not reach a fetch under way.
    furrow::Routine PictureRoutine(furrow::Ref<furrow::SceneObject> target, std::string location, Picture which);
    furrow::Routine WaitForMainMenu();
};

}  // namespace game
