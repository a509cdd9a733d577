#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/GameUIController.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

// The spine of a drive: starts it (Open from the vehicle selection, or Engine from an ignition
// button), advances distance and fuel or the countdown every frame, feeds the HUD, and at game
// over pays the wallet, saves the record and pauses the game.
//
// isCollectedItem picks the mode: true counts down timeToGameOver, false runs on fuel.
// Pausing is the global time scale; silencing is the global sound volume.
class MakeGame : public engine::ComponentOf<MakeGame> {
public:
    static engine::Ref<MakeGame> Instance;

    engine::Ref<GameUIController> ui;  // taken from GameUIController::Instance when it starts
    bool isStart = false;              // a drive is running
    bool is2dMode = false;             // game time starts only when the start delay ends
    bool isCollectedItem = false;      // countdown mode
    vehicles::VehicleControllerRef carController;  // speed and gear are read from it each frame
    bool isOneCarController = false;               // the controller on carDummy serves every model
    engine::Ref<engine::Object> player;
    engine::Ref<engine::Object> scene3D;
    std::vector<engine::Ref<engine::Object>> carModels;  // by vehicle index
    float carSpeed = 0;  // last frame's speed, never negative; below 0.001 stored as 0
    int32_t carGear = 0;
    float distance = 0;         // covered in the last frame only
    float currentDistance = 0;  // total of this drive
    int32_t countPickUpItems = 0;
    engine::Ref<engine::Label> scoreUI;  // amount earned, countdown mode
    engine::Ref<engine::Label>
        endScoreUI;  // "SCORE: ..." while driving, "You Earn: ..." at the end
    engine::Ref<engine::Object> endGame;
    float delayStart = 0;  // seconds left of the start delay, counted in unscaled time
    engine::Ref<engine::Object> carDummy;
    std::shared_ptr<engine::SoundClip> startEngine;
    engine::Ref<engine::SpriteWidget> leverSprite;
    std::shared_ptr<engine::Sprite> leverOn;  // optional
    float fuel = 0;                           // fraction of a full tank; below 0 ends the drive
    float factor = 0;                         // fuel per distance unit
    float jerrycan = 0;                       // fuel of one fuel item, before jitter
    engine::Ref<engine::Slider> fuelFill;
    std::shared_ptr<engine::SoundClip> pickUpItemSound;
    engine::Ref<engine::Label> timerLabel;
    float timeToGameOver = 0;  // seconds
    float timeInSeconds = 0;   // seconds left
    int32_t seconds = 0;
    int32_t minutes = 0;
    std::vector<int32_t> itemsSpeed;  // top speed by vehicle index
    int32_t itemRewardValue = 20;     // currency per counted item
    int32_t itemIndex = 0;            // vehicle index of this drive

    void Open(int index);
    void Close();
    void Engine();
    void SetLeverSprite(engine::Ref<engine::SpriteWidget> sprite);
    void IncraseFuel();
    void IncraseCountPickUpItems();
    void GameOver();
    void SaveRecords();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateDistance();
    void UpdateFuel();
    void UpdateTime();
    void UpdateUI();
    void UpdateSpeed();
    void UpdateGear();
    // The player's vehicle is under water or falling: the distance stands still meanwhile.
    bool OffTheRoad() const;
    // Counted items times itemRewardValue, before any multiplier.
    int32_t Earned() const;
};

}  // namespace game
