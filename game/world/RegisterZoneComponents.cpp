/*
 * Registers the components for fog and water zones, cameras, car effects and world borders, one
 * chain per class. Each key belongs to the component whose chain it stands in, which is why the
 * same key can appear under several classes. The included quaternion codec is a template
 * specialisation, so it has to be declared before the registration of a glm::quat field first
 * makes use of it; keep that include even though nothing here names it.
 */
#include "game/world/RegisterZoneComponents.h"

#include "engine/data/Registry.h"
#include "game/world/ActivateOnCollision.h"
#include "game/world/BotVisibility.h"
#include "game/world/CameraRotate.h"
#include "game/world/CarImpacts.h"
#include "game/world/ChaseCamera.h"
#include "game/world/CheckAspectRatio.h"
#include "game/world/EngineSound.h"
#include "game/world/FogTrigger.h"
#include "game/world/ParticleNoTimeScale.h"
#include "game/world/PlayerRespawner.h"
#include "game/world/QuatFieldCodec.h"
#include "game/world/SubwayTrigger.h"
#include "game/world/Underwater.h"
#include "game/world/WaterZone.h"
#include "game/world/WorldEdge.h"

namespace game {

void RegisterZoneComponents(engine::Registry& registry) {
    // The shared activeTrigger is not registered. Setting isColorChange through its field
    // therefore starts this zone without stopping the one that was blending, which only
    // OnTriggerEnter does. StopUpdateFog clears the flag and leaves activeTrigger pointing at the
    // zone. At a changeTimeSpeed of 1, a frame of 0.02 s closes 2 % of the gap. With the default
    // targetDensity of 0.01 the blend ends at 0.0095 from below or 0.0105 from above, and the
    // colour stays wherever it is by then.
    registry.Add<FogTrigger>("FogTrigger")
        .Field("fogColor", &FogTrigger::fogColor)
        .Field("targetDensity", &FogTrigger::targetDensity)
        .Field("changeTimeSpeed", &FogTrigger::changeTimeSpeed)
        .Field("isColorChange", &FogTrigger::isColorChange)
        .Op("StopUpdateFog", &FogTrigger::StopUpdateFog);
    registry.Add<Underwater>("Underwater")
        .Field("underwaterLevel", &Underwater::underwaterLevel)
        .Field("defaultFog", &Underwater::defaultFog)
        .Field("defaultFogColor", &Underwater::defaultFogColor)
        .Field("defaultFogDensity", &Underwater::defaultFogDensity)
        .Field("defaultSkybox", &Underwater::defaultSkybox)
        .Field("noSkybox", &Underwater::noSkybox)
        .Field("fogDensityMyValue", &Underwater::fogDensityMyValue)
        .Field("isUnderwater", &Underwater::isUnderwater);
    // The value recovered goes through Field, not AddReadOnly, and so do collisions, putBack and
    // righted further down; they are registered just like the settings beside them.
    registry.Add<WaterZone>("WaterZone")
        .Field("underwaterHeight", &WaterZone::underwaterHeight)
        .Field("waterDrag", &WaterZone::waterDrag)
        .Field("recoverSeconds", &WaterZone::recoverSeconds)
        .Field("splash", &WaterZone::splash)
        .Field("splashSource", &WaterZone::splashSource)
        .Field("recovered", &WaterZone::recovered);
    // The keys shake and Shake differ only in case: the first is the field, the second the
    // operation, so a caller by name has to keep the case.
    registry.Add<ChaseCamera>("ChaseCamera")
        .Field("target", &ChaseCamera::target)
        .Field("offset", &ChaseCamera::offset)
        .Field("lookHeight", &ChaseCamera::lookHeight)
        .Field("positionLag", &ChaseCamera::positionLag)
        .Field("baseFieldOfView", &ChaseCamera::baseFieldOfView)
        .Field("extraFieldOfView", &ChaseCamera::extraFieldOfView)
        .Field("shakeDecay", &ChaseCamera::shakeDecay)
        .Field("shake", &ChaseCamera::shake)
        .Op("Shake", &ChaseCamera::Shake);
    registry.Add<CarImpacts>("CarImpacts")
        .Field("minImpactSpeed", &CarImpacts::minImpactSpeed)
        .Field("shakePerMetrePerSecond", &CarImpacts::shakePerMetrePerSecond)
        .Field("maxShake", &CarImpacts::maxShake)
        .Field("hitClips", &CarImpacts::hitClips)
        .Field("aSource", &CarImpacts::aSource)
        .Field("chaseCamera", &CarImpacts::chaseCamera)
        .Field("collisions", &CarImpacts::collisions);
    registry.Add<EngineSound>("EngineSound")
        .Field("layers", &EngineSound::layers)
        .Field("idleVolume", &EngineSound::idleVolume)
        .Field("throttleVolume", &EngineSound::throttleVolume)
        .Field("share", &EngineSound::share);
    registry.Add<WorldEdge>("WorldEdge")
        .Field("floorHeight", &WorldEdge::floorHeight)
        .Field("flipSeconds", &WorldEdge::flipSeconds)
        .Field("checkSeconds", &WorldEdge::checkSeconds)
        .Field("putBack", &WorldEdge::putBack)
        .Field("righted", &WorldEdge::righted);
    registry.Add<SubwayTrigger>("SubwayTrigger")
        .Field("activeState", &SubwayTrigger::activeState)
        .Field("subwayObjects", &SubwayTrigger::subwayObjects)
        .Field("deactivateObjects", &SubwayTrigger::deactivateObjects);
    // The distance is measured along the normalised forward axis, so scaling the object does not
    // change it. A negative value moves the player the opposite way, and 0 leaves it in place.
    registry.Add<PlayerRespawner>("PlayerRespawner")
        .Field("respDistanceFromBorder", &PlayerRespawner::respDistanceFromBorder);
    // CarImpacts uses the keys hitClips and aSource as well; the two pairs are bound to different
    // classes and are set separately.
    registry.Add<ActivateOnCollision>("ActivateOnCollision")
        .Field("rBody", &ActivateOnCollision::rBody)
        .Field("triggerCol", &ActivateOnCollision::triggerCol)
        .Field("triggerRadius", &ActivateOnCollision::triggerRadius)
        .Field("hitClips", &ActivateOnCollision::hitClips)
        .Field("aSource", &ActivateOnCollision::aSource)
        .Field("holder", &ActivateOnCollision::holder)
        .Field("active", &ActivateOnCollision::active);
    // Only the name is registered, with nothing to set or call, so that the component can still be
    // found by it.
    registry.Add<BotVisibility>("BotVisibility");
    // Limits and speeds are registered together with the current and desired values, so the
    // camera's momentary state is reachable by name as well as its setup.
    registry.Add<CameraRotate>("CameraRotate")
        .Field("targetObject", &CameraRotate::targetObject)
        .Field("targetOffset", &CameraRotate::targetOffset)
        .Field("averageDistance", &CameraRotate::averageDistance)
        .Field("maxDistance", &CameraRotate::maxDistance)
        .Field("minDistance", &CameraRotate::minDistance)
        .Field("xSpeed", &CameraRotate::xSpeed)
        .Field("ySpeed", &CameraRotate::ySpeed)
        .Field("yMinLimit", &CameraRotate::yMinLimit)
        .Field("yMaxLimit", &CameraRotate::yMaxLimit)
        .Field("zoomSpeed", &CameraRotate::zoomSpeed)
        .Field("panSpeed", &CameraRotate::panSpeed)
        .Field("zoomDampening", &CameraRotate::zoomDampening)
        .Field("rotateOnOff", &CameraRotate::rotateOnOff)
        .Field("xDeg", &CameraRotate::xDeg)
        .Field("yDeg", &CameraRotate::yDeg)
        .Field("currentDistance", &CameraRotate::currentDistance)
        .Field("desiredDistance", &CameraRotate::desiredDistance)
        .Field("currentRotation", &CameraRotate::currentRotation)
        .Field("desiredRotation", &CameraRotate::desiredRotation)
        .Field("rotation", &CameraRotate::rotation)
        .Field("position", &CameraRotate::position)
        .Field("idleTimer", &CameraRotate::idleTimer)
        .Field("idleSmooth", &CameraRotate::idleSmooth)
        .Op("Init", &CameraRotate::Init);
    // CameraHD and CameraTablet keep their capital first letter as keys, unlike aspectRatio,
    // because the strings follow the members' spelling.
    registry.Add<CheckAspectRatio>("CheckAspectRatio")
        .Field("CameraHD", &CheckAspectRatio::CameraHD)
        .Field("CameraTablet", &CheckAspectRatio::CameraTablet)
        .Field("aspectRatio", &CheckAspectRatio::aspectRatio);
    // OnCreate fills both references from the component's own object, so values set before it are
    // replaced. A particle assigned later is the one stepped from then on, whereas a psRenderer
    // assigned later does not get the sorting order of 1, which is set only in OnCreate.
    registry.Add<ParticleNoTimeScale>("ParticleNoTimeScale")
        .Field("particle", &ParticleNoTimeScale::particle)
        .Field("psRenderer", &ParticleNoTimeScale::psRenderer);
}

}  // namespace game
