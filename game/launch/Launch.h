#pragma once
// The main controller, on the mouse's scene object ("Mouse", tagged "MouseTag"). It holds the
// references to almost every other object of the game scene, owns the phases of a round and most
// of the game's operations. It is declared here once; each operation is defined in the folder of
// the subsystem that owns it (state/SaveStore.cpp holds the save operations, launch/Slingshot.cpp
// the band, and so on).
//
// The unusual spellings in field, operation and object names (currentSpeeedText, DestoryAllItems,
// googles, TransistionToUpgradeScreen, touchStationaryLeway, ...) are kept on purpose: they are the
// names the state dump, the scripts (`set launch.FIELD`, `click NAME`) and the saved games' store
// keys have always used, and a rename would break what reads them. The same holds for the game
// services' identifiers; those in game/services/ServiceIds.h are values chosen here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/scene/Tuning.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Render.h"
#include "platform/scene/Animator.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Scene.h"
#include "platform/services/GameServices.h"
#include "platform/ui/UI.h"

class ItemManager;
class CameraFollow;
struct RecordField;

class Launch : public eng::Behaviour {
public:
    Launch();

    // --- round state ---------------------------------------------------------------------------
    bool notLaunched = true;
    bool startedLaunch = false;
    bool isPressed = false;
    bool collecting = false;
    bool usingEboost = false;

    // --- flight measurements -------------------------------------------------------------------
    float currentTime = 0;       // seconds of this round's flight
    float maxHeightReached = 0;  // world units
    float currentfuel = 0;
    int eBoostThisRound = 0;
    int gliderThisRound = 0;
    double MaxResearchCount = 0;
    // The payout's clock for the figure that is counting up.
    float countDownTime = 0;
    // The physics step in which a power last set the mouse's velocity from code: until a step has
    // run after it, a velocity of zero says nothing about a landing.
    std::int64_t velocitySetAtStep = -1;
    // The frame in which the drag last followed the press (or the press began).
    std::int64_t dragFrame = -1;

    // --- tuning (the values and their reasons are in game/scene/Tuning.h; scripts and tests may
    // change them on a running controller) ------------------------------------------------------
    float maxDragDistance = tuning::kMaxDragDistance;
    // Extra reach of the band per Height level bought (the record's heightMultiplier counts from 1).
    float reachPerHeightLevel = tuning::kReachPerHeightLevel;
    // How far a gamepad's stick may lean at rest and still count as centred (0..1 of its travel).
    float padDeadZone = tuning::kPadDeadZone;
    float releaseTime = tuning::kReleaseTime;
    float bandReductionForce = tuning::kBandReductionForce;
    float speedLeftRight = tuning::kSpeedLeftRight;
    float baseFuel = tuning::kBaseFuel;
    float BaseFuelReduction = tuning::kBaseFuelReduction;
    float touchStationaryLeway = tuning::kTouchStationaryLeeway;
    float SWIPE_THRESHOLD = tuning::kSwipeThreshold;
    float minSwipeLength = tuning::kMinSwipeLength;
    bool detectSwipeOnlyAfterRelease = false;
    float gliderTime = tuning::kGliderTime;
    float letterPause = tuning::kLetterPause;
    // The landing tip shows after the first this many landings that missed the perfect factor, and
    // then after every this-many-th.
    int landingTipFirstTimes = tuning::kLandingTipFirstTimes;
    int landingTipEvery = tuning::kLandingTipEvery;

    // --- input tracking (pixels) -----------------------------------------------------------------
    eng::Vec2 screen;
    eng::Vec2 screenNormalized;
    eng::Vec2 fingerDown;
    eng::Vec2 fingerUp;
    eng::Vec2 firstClickPos;
    eng::Vec2 secondClickPos;
    eng::Vec2 currentSwipe;

    // --- physics of the mouse and band ---------------------------------------------------------
    eng::RigidBody* rb = nullptr;
    eng::RigidBody* hook = nullptr;
    eng::SceneObject* Holder = nullptr;
    eng::RigidBody* rbHolder = nullptr;
    eng::SpringJoint* springJoint = nullptr;
    eng::SceneObject* springLocation = nullptr;

    // --- band drawing ------------------------------------------------------------------------------
    eng::LineRenderer* leftPole = nullptr;
    eng::LineRenderer* rightPole = nullptr;
    std::vector<const eng::Material*> bandMaterials;

    // --- mouse visuals -------------------------------------------------------------------------------
    eng::SceneObject* mainRocket = nullptr;
    eng::SceneObject* rocket = nullptr;
    eng::SceneObject* glider = nullptr;
    eng::Animator* mouseAnimator = nullptr;

    // --- equipment visuals ---------------------------------------------------------------------------
    eng::SceneObject* helmet = nullptr;
    eng::SceneObject* googleOne = nullptr;
    eng::SceneObject* googleTwo = nullptr;
    eng::SceneObject* googleThree = nullptr;
    eng::SceneObject* radarGameObject = nullptr;
    eng::SceneObject* magnetGameObject = nullptr;
    eng::ParticleSystem* leftRocketParticle = nullptr;
    eng::ParticleSystem* rightRocketParticle = nullptr;
    std::vector<const eng::Material*> cheese;

    // --- flight displays -------------------------------------------------------------------------------
    eng::Text* currentTimeText = nullptr;
    eng::Text* currentHeightText = nullptr;
    eng::Text* currentSpeeedText = nullptr;
    eng::Text* currentMoneyThisRoundText = nullptr;
    eng::Text* gliderText = nullptr;
    eng::Text* boostText = nullptr;
    eng::Slider* fuelBar = nullptr;

    // --- tutorials and dialogue ----------------------------------------------------------------------
    eng::SceneObject* leftHand = nullptr;
    eng::SceneObject* rightHand = nullptr;
    eng::SceneObject* swipeDownHand = nullptr;
    eng::SceneObject* swipeUpHand = nullptr;
    eng::SceneObject* LowFuelWarningGameObject = nullptr;
    eng::SceneObject* ChatBox = nullptr;
    eng::Text* textComp = nullptr;
    eng::SceneObject* ChatBoxEndGame = nullptr;
    eng::Text* textCompEndGame = nullptr;

    // --- payout panel ------------------------------------------------------------------------------------
    eng::SceneObject* collectingDisplay = nullptr;
    eng::Button* collectButton = nullptr;
    eng::Text* MoneyCollectedText = nullptr;
    eng::Text* HightMultiplierText = nullptr;
    eng::Text* TimeMultiplierText = nullptr;
    eng::Text* MoneyTotalText = nullptr;
    eng::Text* LandingTotalText = nullptr;
    eng::SceneObject* PerfectLandingGameObject = nullptr;
    eng::Text* heightReachedText = nullptr;
    eng::Text* dayText = nullptr;
    eng::Text* timeText = nullptr;
    // A line under the landing factor that tells how it is earned (shown now and then).
    eng::Text* landingTipText = nullptr;

    // --- audio ---------------------------------------------------------------------------------------------
    eng::MusicPlayer* audioSource = nullptr;
    const eng::AudioClip* launchWaitingMusic = nullptr;
    const eng::AudioClip* inAirMusic = nullptr;
    const eng::AudioClip* completeMusic = nullptr;
    const eng::AudioClip* completeGameMusic = nullptr;

    // --- screens and cameras (a camera is switched by showing or hiding its object) ---------------------------
    eng::SceneObject* MainUI = nullptr;
    eng::Canvas* MainUIScaler = nullptr;
    eng::SceneObject* MainCam = nullptr;
    eng::SceneObject* UpgradeCam = nullptr;
    eng::SceneObject* MainMenuCamera = nullptr;
    eng::SceneObject* GameCompleteCamera = nullptr;
    eng::Button* LaunchButton = nullptr;
    eng::Button* btnNewGame = nullptr;
    eng::Button* btnContinueGame = nullptr;
    eng::SceneObject* soundOn = nullptr;
    eng::SceneObject* soundOff = nullptr;

    // --- end-of-game summary -----------------------------------------------------------------------------------
    eng::SceneObject* gameCompleteSummary = nullptr;
    eng::Text* totalDaysText = nullptr;
    eng::Text* totalCashText = nullptr;
    eng::Text* totalCoinsText = nullptr;
    eng::Text* totalPlatformsText = nullptr;
    eng::Text* totalFlightTimeText = nullptr;

    // --- item templates and the field ---------------------------------------------------------------------------
    eng::SceneObject* bronzeCoin = nullptr;
    eng::SceneObject* silverCoin = nullptr;
    eng::SceneObject* goldCoin = nullptr;
    eng::SceneObject* goldBag = nullptr;
    eng::SceneObject* spaceman = nullptr;
    eng::SceneObject* extraLargePlatform = nullptr;
    eng::SceneObject* largePlatform = nullptr;
    eng::SceneObject* mediumPlatform = nullptr;
    eng::SceneObject* smallPlatform = nullptr;
    std::vector<eng::SceneObject*> spawnItemList;

    // --- shop ------------------------------------------------------------------------------------------------------
    std::vector<ItemManager*> items;

    // The main camera's follow behaviour; its offset is used when the world wraps.
    CameraFollow* cameraFollow = nullptr;

    // --- engine hooks (launch/Launch.cpp, launch/Flight.cpp) ---------------------------------------------------
    void Created() override;
    void Started() override;
    void FrameStep() override;
    void PhysicsStep() override;
    void AppPaused(bool paused) override;  // state/SaveStore.cpp
    void PointerPressed() override;        // launch/Slingshot.cpp
    void PointerReleased() override;       // launch/Slingshot.cpp
    void OnDestroyed() override;           // launch/Launch.cpp

    // --- slingshot (launch/Slingshot.cpp) ----------------------------------------------------------------------
    eng::Routine Release();
    // How far the band stretches now: its own reach and what the Height upgrade adds to it.
    float DragReach() const;
    eng::Vec2 GetBandForce() const;
    eng::Vec2 GetCheeseForce() const;
    eng::Vec2 GetBandReduction() const;
    void DragStep();
    void DrawBand();
    void ApplyBandMaterial();

    // --- flight (launch/Flight.cpp) ----------------------------------------------------------------------------
    void SetFuel();
    // One pack's push for a press at screen x; `angle` is the mouse's angle in (-180, 180].
    void SideThrust(float x, float angle, bool& thrust);
    bool GliderOut() const;
    // The flight branch of the physics step: launched and above the ground (4 units). Steering and
    // swipes count only here.
    bool InFlightBranch() const;
    // The arrow keys: left and right hold a half of the screen, up and down swipe.
    void KeyboardThrust(float angle, bool& thrust);
    void KeyboardSwipes();

    // --- the gamepad (launch/Gamepad.cpp) ----------------------------------------------------------------------
    // A presses the mouse as a press on him does (the engine sends it to his press shape); while
    // it holds him, this is where the stick (or the d-pad) pulls the band: 0..1 of the reach.
    eng::Vec2 PadPull() const;
    // -1, 0 or 1: the side the left stick or the d-pad steers to (both ways, or none: 0).
    int PadSteer() const;
    // Glide and boost: the right stick's up and down, or the left and right shoulder buttons.
    bool PadGlide() const;
    bool PadBoost() const;

    // --- swipes and boosts (launch/Swipes.cpp) -----------------------------------------------------------------
    // One touch of the frame, fed by the physics step; several touches share one start/end pair.
    void TrackTouchSwipe(const eng::Touch& touch);
    // The pointer's primary button went up at `position` (it went down at firstClickPos).
    void PointerSwipe(eng::Vec2 position);
    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    float GetSwipeThreshold() const;
    void OnSwipeUp();
    void OnSwipeDown();
    void OnSwipeLeft();
    void OnSwipeRight();
    eng::Routine GliderOn();
    eng::Routine TurnOffEboost();
    // A round's charges of a power from the owned count in the record: the fraction dropped, never
    // below 0, and a count no int holds (or not a number, from a hand-edited save) clamped.
    static int RoundCharges(double owned);

    // --- save store (state/SaveStore.cpp) --------------------------------------------------------------------------
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBool(const std::string& key, bool value);
    static double GetDouble(const std::string& key, double defaultValue);
    static void SetDouble(const std::string& key, double value);
    static std::string DoubleToString(double target);
    static double StringToDouble(const std::string& target);
    void loadGame(bool hardLoad);
    void saveGame();
    // Puts a number read from the store back to its initial value, with a log line, when it lies
    // outside what a game can reach (see StoredRange).
    void KeepStoredValueInRange(const RecordField& f) const;

    // --- hints (presentation/Tutorials.cpp) --------------------------------------------------------------------------
    eng::Routine ShowLeftRightTutorial();
    eng::Routine ShowEboostHand();
    eng::Routine ShowGliderHand();
    eng::Routine ShowBothEboostGlider();
    eng::Routine LowFuelWarning();

    // --- typed story boxes (presentation/Dialogue.cpp; the texts are in presentation/Story.h) ---------------
    eng::Routine TypeText(std::vector<std::string> messages);
    eng::Routine TypeTextEndGame(std::vector<std::string> messages);

    // --- sound (presentation/Sound.cpp) ------------------------------------------------------------------------
    void Mute();
    void SetSound();
    // Stops the music, switches it to `clip` and plays it from the start; the loop setting changes
    // only when one is given (the flight's music keeps whatever the last clip had).
    void SwitchMusic(const eng::AudioClip* clip, std::optional<bool> loop = std::nullopt);

    // --- scene flow and the ending (presentation/SceneFlow.cpp) ------------------------------------------------------
    void CompleteGame();
    void StartNewGameFromEnd();
    void ReturnHome();

    // --- new game and continue (state/NewGame.cpp) -------------------------------------------------------------------
    void NewGame();
    void ContinueGame();

    // --- game services (services/Achievements.cpp, services/Leaderboards.cpp) ---------------------------------------
    // One achievement's progress. The list stays empty: the game keeps no record of what it reported.
    struct MyAchievement {
        std::string id;
        double percentCompleted = 0;
        bool completed = false;
    };
    std::vector<MyAchievement> currentAchievements;
    void GooglePlayLogin();
    void ViewAchievements();
    void ViewLeaderBoard();
    void CheckAchievement(const std::string& achId, double currentAmount, double amountRequired);
    void ReportScore(long long score, const std::string& Id);
    static std::string GetAndroidAchIdByIOSId(const std::string& iosId);
    // How far the player has come toward an achievement the game counts (service identifier), for
    // the services' achievements screen; nothing for one won at one stroke.
    std::optional<eng::AchievementProgress> AchievementProgressOf(const std::string& achievementId) const;
    static std::string GetAndroidHighScoreIdByIOSId(const std::string& iosId);

    // --- equipment (upgrades/Equipment.cpp)
    // ---------------------------------------------------------------------------
    void SetGooglesActive(double googles);
    void SetCheeseActive(double cheeseLevel);
    void SetRadarActive(double radar);
    void SetMagnetActive(double magnet);

    // --- item field (world/ItemField.cpp)
    // -----------------------------------------------------------------------------
    void SpawnItems();
    void SpawnCoin(int xmin, int xmax, int ymin, int ymax);
    void SpawnPlatform(int xmin, int xmax, int ymin, int ymax);
    void SpawnSpaceman(int xmin, int xmax, int ymin, int ymax);
    static int NextInt(int min, int max);
    void DestoryAllItems();
    void RearrangeItems();

    // --- round reset and transitions (round/RoundReset.cpp)
    // -----------------------------------------------------------
    void TransistionToUpgradeScreen();
    void TransistionBackToMainCamera();
    void ResetScene();
    // Mouse and pouch at the rest point, upright, the band on, the round's flags back to waiting and
    // the flight camera home: shared by the way to the shop and the round reset.
    void PutBackOnTheBand();
    eng::Routine TurnLaunchButtonOn();
    eng::Routine TurnOnMainUI();
    eng::Routine ResetSceneWait();

    // --- new game (state/ClearGame.cpp) ----------------------------------------------------------------------------
    void ClearGame();
    // The record's and the items' part of it, in the store and in memory, as one transaction.
    void ResetStoredGame();

    // --- landing (launch/Landing.cpp) ------------------------------------------------------------------------------
    void LandingTest();

    // --- round payout (round/Payout.cpp)
    // -------------------------------------------------------------------------------
    void CollectingPanelDisplayResult();
    // Shows or hides the tip that tells how the landing factor is earned, after a landing that
    // `missed` the perfect factor (or hides it after one that did not).
    void ShowLandingTip(bool missed);
    eng::Routine DisplayResultText(double moneyTick, double heightTick, double timeTick, double totalTick,
                                   double landingTick);
    eng::Routine ShowLandingSummary();

private:
    bool progressShared_ = false;  // this controller answers the services' progressOf
};
