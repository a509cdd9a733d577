/*
 * Ties the UI component types to the string names, fields and operations the registry knows them
 * by. Plain public members are bound by pointer, while values held privately go through their
 * accessors, so the setters' range rules hold for registered writes too. The strings are
 * independent of the C++ identifiers: renaming a member leaves its registered name as it was.
 */
#include "engine/ui/RegisterUiComponents.h"

#include "engine/data/EventCodec.h"
#include "engine/data/Property.h"
#include "engine/data/Registry.h"
#include "engine/platform/FocusNavigator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ColorTween.h"
#include "engine/ui/EngineText.h"
#include "engine/ui/Label.h"
#include "engine/ui/PortraitLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteWidget.h"

namespace engine {

void RegisterUiComponents(Registry& registry) {
    registry.Add<RectTransform>("RectTransform")
        .Field("anchor", &RectTransform::anchor)
        .Field("offset", &RectTransform::offset)
        .Field("size", &RectTransform::size)
        .Field("pivot", &RectTransform::pivot)
        .Field("fill", &RectTransform::fill)
        .Field("safeArea", &RectTransform::safeArea);

    // Has just the four fields that Placed() swaps in portrait. A fill object returns before its
    // PortraitLayout is looked at.
    registry.Add<PortraitLayout>("PortraitLayout")
        .Field("anchor", &PortraitLayout::anchor)
        .Field("offset", &PortraitLayout::offset)
        .Field("size", &PortraitLayout::size)
        .Field("pivot", &PortraitLayout::pivot);

    // The lookup state behind key is not registered. It starts with no shown key, so the first
    // Refresh with a key set replaces the text given here.
    registry.Add<Label>("Label")
        .Field("text", &Label::text)
        .Field("key", &Label::key)
        .Field("color", &Label::color)
        .Field("fontSize", &Label::fontSize)
        .Field("alignment", &Label::alignment)
        .Field("shadow", &Label::shadow);

    registry.Add<EngineText>("EngineText")
        .Field("text", &EngineText::text)
        .Field("key", &EngineText::key)
        .Field("color", &EngineText::color)
        .Field("fontSize", &EngineText::fontSize)
        .Field("alignment", &EngineText::alignment);

    auto slider = registry.Add<Slider>("Slider");
    // Writes go through SetValue, so 1.5 is stored as 1 and NaN as 0.
    AddProperty(slider, "value", &Slider::value, &Slider::SetValue);
    slider.Field("interactable", &Slider::interactable)
        .Field("fillColor", &Slider::fillColor)
        .Field("trackColor", &Slider::trackColor);

    // The component name means the widget; its sprite field holds the image asset, which
    // FieldCodec reads and writes as "sprite:NAME".
    auto sprite = registry.Add<SpriteWidget>("Sprite");
    sprite.Field("sprite", &SpriteWidget::sprite).Field("color", &SpriteWidget::color);
    AddProperty(sprite, "fillAmount", &SpriteWidget::fillAmount, &SpriteWidget::SetFillAmount);
    sprite.Field("preserveAspect", &SpriteWidget::preserveAspect);

    auto tween = registry.Add<ColorTween>("ColorTween");
    tween.Field("from", &ColorTween::from)
        .Field("to", &ColorTween::to)
        .Field("duration", &ColorTween::duration)
        .Field("style", &ColorTween::style)
        .Field("ignoreTimeScale", &ColorTween::ignoreTimeScale)
        .Field("target", &ColorTween::target)
        .Field("onFinished", &ColorTween::onFinished);
    // Registered with a getter alone, so factor can be read but not set by this name.
    AddReadOnly(tween, "factor", &ColorTween::factor);
    tween.Op("PlayForward", &ColorTween::PlayForward)
        .Op("PlayReverse", &ColorTween::PlayReverse)
        .Op("ResetToBeginning", &ColorTween::ResetToBeginning);

    registry.Add<FocusNavigator>("FocusNavigator")
        .Field("onlyWhileStopped", &FocusNavigator::onlyWhileStopped)
        .Field("focusColor", &FocusNavigator::focusColor);

    registry.Add<Button>("Button")
        .Field("onClick", &Button::onClick)
        .Field("interactable", &Button::interactable)
        .Op("Click", &Button::Click);
}

}  // namespace engine
