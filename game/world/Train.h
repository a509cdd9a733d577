#pragma once

#include <memory>

#include "engine/audio/SoundClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/ColorTween.h"
#include "engine/ui/Label.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/SpriteWidget.h"
#include "game/drive/MakeGame.h"
#include "game/world/CarAIControl.h"
#include "vehicles/VehicleControllerRef.h"

namespace game {

// The train cab. The player does not steer the train: its AI driver does, and the cab's levers
// reach the train only through the driver's canDrive and handBrake flags. The doors toggle only
// at a standstill, and while they are open the levers no longer reach the driver (passengers
// board then, which is why PickUpItem reads isDoorOpen).
//
// Before the first lever or door operation the cab writes nothing to the driver, which keeps
// the flags the scene gave it; after every operation that ends with the doors closed the
// driver's flags equal isAccel and isBreak.
class Train : public engine::ComponentOf<Train> {
public:
    static engine::Ref<Train> Instance;

    engine::Ref<engine::SpriteWidget> accelerationSprite;
    std::shared_ptr<engine::Sprite> accelSpriteOn;
    std::shared_ptr<engine::Sprite> accelSpriteOff;
    bool isAccel = false;
    engine::Ref<engine::SpriteWidget> breakSprite;
    std::shared_ptr<engine::Sprite> breakSpriteOn;
    std::shared_ptr<engine::Sprite> breakSpriteOff;
    bool isBreak = true;  // the brake lever is on when the scene opens
    engine::Ref<engine::Label> speedlabel;
    engine::Ref<engine::Label> timeLabel;
    engine::Ref<CarAIControl> carAI;     // its canDrive and handBrake are written
    vehicles::VehicleControllerRef car;  // its speed is shown
    std::shared_ptr<engine::SoundClip> beepSound;
    std::shared_ptr<engine::SoundClip> leverSound;
    std::shared_ptr<engine::SoundClip> doorOpenSound;
    std::shared_ptr<engine::SoundClip> doorCloseSound;
    engine::Ref<engine::SpriteWidget> doorButton;
    std::shared_ptr<engine::Sprite> doorOnSprite;   // shown while the doors are closed
    std::shared_ptr<engine::Sprite> doorOffSprite;  // shown while the doors are open
    bool isDoorOpen = false;
    engine::Ref<engine::ColorTween> doorButtonTween;  // runs while the doors are open
    engine::Ref<MakeGame> GS;
    // Door presses that did nothing, and whether the last was refused because the train is
    // moving (else: pulling away); read by the station guide, which says why.
    int refusedDoorPresses = 0;
    bool lastRefusalMoving = false;

    void Acceleration();
    void Break();
    // Only while GS->carSpeed is exactly 0, and opening only on a train that is not pulling
    // away; otherwise nothing at all happens but a count of the refused presses.
    void ToggleDoors();
    void Beep();
    // Asks for a paced interstitial (never a banner, despite the name).
    void ShowBanner();

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

private:
    void UpdateCarAI();
    void UpdateSpeedLabel();
    void UpdateTimerLabel();
};

}  // namespace game
