#pragma once

namespace engine {

class Registry;

// RectTransform, Label, EngineText, Slider, Sprite (the widget), ColorTween and Button with their
// fields and operations.
void RegisterUiComponents(Registry& registry);

}  // namespace engine
