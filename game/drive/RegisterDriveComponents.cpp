/*
 * Binds string names to the drive components, their fields and their callable methods in the
 * engine's registry. Each chain starts by adding a type under its name, then attaches members
 * through member pointers, so one registration serves every instance of that type. The compiler
 * checks that a member exists, but not that its string matches it, so a renamed member keeps its
 * old registered name until the string is changed too. Registering creates no component and sets
 * no field.
 */
#include "game/drive/RegisterDriveComponents.h"

#include "engine/data/Registry.h"
#include "game/drive/BestScore.h"
#include "game/drive/ControlsChooser.h"
#include "game/drive/GameSettings.h"
#include "game/drive/GameUIController.h"
#include "game/drive/Lever.h"
#include "game/drive/LoadBestScore.h"
#include "game/drive/MakeGame.h"
#include "game/drive/Rudder.h"
#include "game/drive/ScoreTextScript.h"

namespace game {

// The short aliases only keep the member pointers readable; the registered names are the quoted
// strings.
void RegisterDriveComponents(engine::Registry& registry) {
    using G = GameUIController;
    // GameUIController::OnCreate rebuilds speedometerRotation from speedometerAngles.x, so a
    // resting angle set through speedometerRotation beforehand is lost; set speedometerAngles
    // instead. The Update methods take arguments, a gear and a speed for UpdateGearLabel, while
    // the chooser and control set methods take none.
    registry.Add<G>("GameUIController")
        .Field("controlsContainer", &G::controlsContainer)
        .Field("accelerometerControls", &G::accelerometerControls)
        .Field("simpleControls", &G::simpleControls)
        .Field("gearLabel", &G::gearLabel)
        .Field("distanceLabel", &G::distanceLabel)
        .Field("speedometerSprite", &G::speedometerSprite)
        .Field("speedometerAngles", &G::speedometerAngles)
        .Field("nStep", &G::nStep)
        .Field("speedometerRotation", &G::speedometerRotation)
        .Op("UpdateGearLabel", &G::UpdateGearLabel)
        .Op("UpdateDistanceLabel", &G::UpdateDistanceLabel)
        .Op("UpdateSpeedometer", &G::UpdateSpeedometer)
        .Op("OpenControlsChooser", &G::OpenControlsChooser)
        .Op("CloseControlsChooser", &G::CloseControlsChooser)
        .Op("SelectAcceleration", &G::SelectAcceleration)
        .Op("SelectSimpleControls", &G::SelectSimpleControls);

    // These methods carry the same names as those of GameUIController, but are registered under
    // their own type, so the two sets stay separate.
    registry.Add<ControlsChooser>("ControlsChooser")
        .Field("controlsContainer", &ControlsChooser::controlsContainer)
        .Op("OpenControlsChooser", &ControlsChooser::OpenControlsChooser)
        .Op("CloseControlsChooser", &ControlsChooser::CloseControlsChooser)
        .Op("SelectAcceleration", &ControlsChooser::SelectAcceleration)
        .Op("SelectSimpleControls", &ControlsChooser::SelectSimpleControls);

    using S = GameSettings;
    // For the instance that becomes the holder, OnCreate replaces controlsType with the player's
    // stored choice, and it sets selectedCar to 0 in every copy. Values given to these two fields
    // before then do not last. dontDestroy is read in OnCreate as well, so changing it later has
    // no effect there.
    registry.Add<S>("GameSettings")
        .Field("dontDestroy", &S::dontDestroy)
        .Field("controlsType", &S::controlsType)
        .Field("totalDistancePrefName", &S::totalDistancePrefName)
        .Field("currentDistancePrefName", &S::currentDistancePrefName)
        .Field("selectedCar", &S::selectedCar)
        .Op("ReloadNormalBanner", &S::ReloadNormalBanner)
        .Op("ShowInterstitialBanner", &S::ShowInterstitialBanner)
        .Op("SaveToLeaderBoard", &S::SaveToLeaderBoard);

    // SaveRecords is also called directly by MakeGame at the end of a drive, with the final score
    // as its argument.
    registry.Add<BestScore>("BestScore")
        .Field("scoreType", &BestScore::scoreType)
        .Field("recordKey", &BestScore::recordKey)
        .Field("bestScore", &BestScore::bestScore)
        .Field("bestScoreLabel", &BestScore::bestScoreLabel)
        .Field("currentScoreLabel", &BestScore::currentScoreLabel)
        .Field("endGameScoreLabel", &BestScore::endGameScoreLabel)
        .Op("UpdateBestScoreLabel", &BestScore::UpdateBestScoreLabel)
        .Op("UpdateCurrentScore", &BestScore::UpdateCurrentScore)
        .Op("SaveRecords", &BestScore::SaveRecords);

    // Both fields must be set before OnStart, which reads the key and writes the label once. The
    // key falls back to "BestScore" when none is given.
    registry.Add<LoadBestScore>("LoadBestScore")
        .Field("recordKey", &LoadBestScore::recordKey)
        .Field("bestScore", &LoadBestScore::bestScore);

    registry.Add<ScoreTextScript>("ScoreTextScript")
        .Field("fadeTime", &ScoreTextScript::fadeTime)
        .Field("startTime", &ScoreTextScript::startTime)
        .Field("moveDirection", &ScoreTextScript::moveDirection)
        .Field("label", &ScoreTextScript::label);

    using M = MakeGame;
    // Settings and running state are registered side by side. OnStart overwrites ui, and also
    // timeInSeconds and countPickUpItems in countdown mode or currentDistance in fuel mode, so
    // starting values for those do not last. It leaves fuel, factor and jerrycan alone; they are 0
    // by default, so a fuel drive needs them set from outside. The "Incrase" spelling belongs to
    // the methods and their registered names alike.
    registry.Add<M>("MakeGame")
        .Field("ui", &M::ui)
        .Field("isStart", &M::isStart)
        .Field("is2dMode", &M::is2dMode)
        .Field("isCollectedItem", &M::isCollectedItem)
        .Field("carController", &M::carController)
        .Field("isOneCarController", &M::isOneCarController)
        .Field("player", &M::player)
        .Field("scene3D", &M::scene3D)
        .Field("carModels", &M::carModels)
        .Field("carSpeed", &M::carSpeed)
        .Field("carGear", &M::carGear)
        .Field("distance", &M::distance)
        .Field("currentDistance", &M::currentDistance)
        .Field("countPickUpItems", &M::countPickUpItems)
        .Field("scoreUI", &M::scoreUI)
        .Field("endScoreUI", &M::endScoreUI)
        .Field("endGame", &M::endGame)
        .Field("delayStart", &M::delayStart)
        .Field("carDummy", &M::carDummy)
        .Field("startEngine", &M::startEngine)
        .Field("leverSprite", &M::leverSprite)
        .Field("leverOn", &M::leverOn)
        .Field("fuel", &M::fuel)
        .Field("factor", &M::factor)
        .Field("jerrycan", &M::jerrycan)
        .Field("fuelFill", &M::fuelFill)
        .Field("pickUpItemSound", &M::pickUpItemSound)
        .Field("timerLabel", &M::timerLabel)
        .Field("timeToGameOver", &M::timeToGameOver)
        .Field("timeInSeconds", &M::timeInSeconds)
        .Field("seconds", &M::seconds)
        .Field("minutes", &M::minutes)
        .Field("itemsSpeed", &M::itemsSpeed)
        .Field("itemRewardValue", &M::itemRewardValue)
        .Field("itemIndex", &M::itemIndex)
        .Op("Open", &M::Open)
        .Op("Close", &M::Close)
        .Op("Engine", &M::Engine)
        .Op("SetLeverSprite", &M::SetLeverSprite)
        .Op("IncraseFuel", &M::IncraseFuel)
        .Op("IncraseCountPickUpItems", &M::IncraseCountPickUpItems)
        .Op("GameOver", &M::GameOver)
        .Op("SaveRecords", &M::SaveRecords);

    // Lever has no fields to set, yet still needs its name here to be known to the registry.
    registry.Add<Lever>("Lever");

    registry.Add<Rudder>("Rudder")
        .Field("rudder", &Rudder::rudder)
        .Field("smooth", &Rudder::smooth)
        .Field("GS", &Rudder::GS);
}

}  // namespace game
