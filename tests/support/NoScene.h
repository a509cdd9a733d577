#pragma once

#include <string>

#include "engine/data/LoadContext.h"

namespace testing_support {

// For field values and operation arguments that name no object: every reference resolves to
// nothing.
struct NoScene : engine::LoadContext {
    engine::Object* ResolveObject(const std::string&) override { return nullptr; }
    engine::Object* ResolveTemplate(const std::string&) override { return nullptr; }
};

}  // namespace testing_support
