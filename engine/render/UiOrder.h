#pragma once

#include <vector>

namespace engine {

class Object;

// The UI objects as they are drawn, later ones over earlier ones: every object active in the
// hierarchy that has a RectTransform, the active scene's trees first and then the kept scene's,
// each depth-first in file order. Valid until objects change.
std::vector<Object*> UiObjectsInDrawOrder();

}  // namespace engine
