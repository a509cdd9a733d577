/*
 * Describes ten component types to the engine's registry, pairing a text with a pointer to the
 * member it stands for. A chain starts with Add, which names the type, and goes on with Field for
 * data members and Op for member functions. No component is created here and no value is read; the
 * chains only say what can be reached by name. The chains do not use each other's results, so
 * their order is free. Each registered text is spelled like its C++ name, but nothing ties the two
 * together when one is renamed.
 */
#include "game/drive/RegisterDriveFeedback.h"

#include "engine/data/Registry.h"
#include "game/drive/DriveHud.h"
#include "game/drive/DriveResults.h"
#include "game/drive/FirstDriveHints.h"
#include "game/frontend/ButtonClickSound.h"
#include "game/world/AdvertWait.h"
#include "game/world/PickUpFinder.h"
#include "game/world/StationGuide.h"
#include "game/world/StopGauge.h"
#include "game/world/TrainSounds.h"
#include "game/world/TrainView.h"

namespace game {

// The short aliases in this body share one scope, so each needs its own letter: giving G a second
// meaning further down would not compile.
void RegisterDriveFeedback(engine::Registry& registry) {
    using G = StationGuide;
    // Data members go through Field without AddReadOnly, so settings such as markTolerance and
    // counters such as stationsServed are registered alike. MeanStopDistance is a member function
    // and therefore needs Op.
    registry.Add<G>("StationGuide")
        .Field("circuit", &G::circuit)
        .Field("train", &G::train)
        .Field("frontOffset", &G::frontOffset)
        .Field("platformReach", &G::platformReach)
        .Field("markTolerance", &G::markTolerance)
        .Field("announceDistance", &G::announceDistance)
        .Field("overrunSeconds", &G::overrunSeconds)
        .Field("doorsNoticeSeconds", &G::doorsNoticeSeconds)
        .Field("stopMarks", &G::stopMarks)
        .Field("announcements", &G::announcements)
        .Field("announcementsRu", &G::announcementsRu)
        .Field("announceSource", &G::announceSource)
        .Field("nextLabel", &G::nextLabel)
        .Field("stopLabel", &G::stopLabel)
        .Field("atMarkSound", &G::atMarkSound)
        .Field("atMarkColor", &G::atMarkColor)
        .Field("nextStation", &G::nextStation)
        .Field("distanceToMark", &G::distanceToMark)
        .Field("stationsServed", &G::stationsServed)
        .Field("perfectStops", &G::perfectStops)
        .Field("stopDistanceSum", &G::stopDistanceSum)
        .Op("MeanStopDistance", &G::MeanStopDistance);

    using Q = StopGauge;
    // This chain has no Op, so it offers StopGauge's data by name but none of its functions.
    registry.Add<Q>("StopGauge")
        .Field("gauge", &Q::gauge)
        .Field("marker", &Q::marker)
        .Field("markerSprite", &Q::markerSprite)
        .Field("approachMetres", &Q::approachMetres)
        .Field("halfWidth", &Q::halfWidth)
        .Field("brakeMetresPerSpeedSquared", &Q::brakeMetresPerSpeedSquared)
        .Field("runningColor", &Q::runningColor)
        .Field("tooFastColor", &Q::tooFastColor)
        .Field("atMarkColor", &Q::atMarkColor);

    using P = PickUpFinder;
    // A pointer to a member can only be formed here for public members, so making one of these
    // private breaks this function, not just the class.
    registry.Add<P>("PickUpFinder")
        .Field("vehicle", &P::vehicle)
        .Field("items", &P::items)
        .Field("compass", &P::compass)
        .Field("arrow", &P::arrow)
        .Field("label", &P::label)
        .Field("tagForFuel", &P::tagForFuel)
        .Field("lowFuel", &P::lowFuel)
        .Field("stopReach", &P::stopReach)
        .Field("pointing", &P::pointing)
        .Field("metres", &P::metres)
        .Field("bearing", &P::bearing);

    using V = TrainView;
    // &V::SetView names a function without its arguments. Adding an overload of SetView or
    // ToggleView would make that expression ambiguous, and a cast would then be needed to pick
    // one.
    registry.Add<V>("TrainView")
        .Field("cabCamera", &V::cabCamera)
        .Field("chaseCameras", &V::chaseCameras)
        .Field("viewLabel", &V::viewLabel)
        .Field("viewKeyName", &V::viewKeyName)
        .Field("followRate", &V::followRate)
        .Field("view", &V::view)
        .Op("ToggleView", &V::ToggleView)
        .Op("SetView", &V::SetView);

    using S = TrainSounds;
    // The unit in texts such as jointMetres and squealBelowMph is part of the registered name, so
    // a change of unit means a new name as well as new values.
    registry.Add<S>("TrainSounds")
        .Field("motorSource", &S::motorSource)
        .Field("effectSource", &S::effectSource)
        .Field("motorHum", &S::motorHum)
        .Field("railClick", &S::railClick)
        .Field("brakeSqueal", &S::brakeSqueal)
        .Field("doorMotor", &S::doorMotor)
        .Field("doorChime", &S::doorChime)
        .Field("idlePitch", &S::idlePitch)
        .Field("topPitch", &S::topPitch)
        .Field("pitchStep", &S::pitchStep)
        .Field("idleVolume", &S::idleVolume)
        .Field("topVolume", &S::topVolume)
        .Field("jointMetres", &S::jointMetres)
        .Field("squealBelowMph", &S::squealBelowMph)
        .Field("squealAboveMph", &S::squealAboveMph)
        .Field("motorPitch", &S::motorPitch);

    using H = DriveHud;
    // lowFuel is also registered for PickUpFinder. The two entries point into different classes,
    // so setting one leaves the other as it was.
    registry.Add<H>("DriveHud")
        .Field("passengersLabel", &H::passengersLabel)
        .Field("popUp", &H::popUp)
        .Field("popUpParent", &H::popUpParent)
        .Field("fuelGauge", &H::fuelGauge)
        .Field("fuelLabel", &H::fuelLabel)
        .Field("lowFuel", &H::lowFuel)
        .Field("flashSeconds", &H::flashSeconds);

    using F = FirstDriveHints;
    // approachMetres is likewise a separate member from the one StopGauge registers under the same
    // text.
    registry.Add<F>("FirstDriveHints")
        .Field("panel", &F::panel)
        .Field("hintLabel", &F::hintLabel)
        .Field("approachMetres", &F::approachMetres)
        .Field("closeAfterSeconds", &F::closeAfterSeconds)
        .Field("shownHint", &F::shownHint);

    registry.Add<AdvertWait>("AdvertWait")
        .Field("label", &AdvertWait::label)
        .Field("messageSeconds", &AdvertWait::messageSeconds)
        .Op("Check", &AdvertWait::Check);

    // PlayClick is the same function that OnStart subscribes to the buttons, so calling it by name
    // plays the click without any button being pressed. It needs source to be set whenever clip
    // is.
    registry.Add<ButtonClickSound>("ButtonClickSound")
        .Field("source", &ButtonClickSound::source)
        .Field("clip", &ButtonClickSound::clip)
        .Op("PlayClick", &ButtonClickSound::PlayClick);

    using R = DriveResults;
    // Fill is registered as an operation, so it can be run by name; the fields before it are
    // registered one by one and do not trigger it.
    registry.Add<R>("DriveResults")
        .Field("summaryLabel", &R::summaryLabel)
        .Field("bonusLabel", &R::bonusLabel)
        .Field("bonusKey", &R::bonusKey)
        .Field("bestLabel", &R::bestLabel)
        .Field("stopsLabel", &R::stopsLabel)
        .Field("newRecord", &R::newRecord)
        .Field("newRecordSound", &R::newRecordSound)
        .Op("Fill", &R::Fill);
}

}  // namespace game
