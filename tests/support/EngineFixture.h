#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/data/MemorySettingsStore.h"
#include "engine/data/Strings.h"

namespace testing_support {

// A fresh engine per test, with a quiet, cleared log capture.
class EngineFixture : public ::testing::Test {
protected:
    EngineFixture() {
        engine::Log::SetEchoToStderr(false);
        engine::Log::ClearCapture();
        engine::Strings::SetLanguage(engine::Strings::kFallbackLanguage);
        engine_ = std::make_unique<engine::Engine>();
        engine_->SetSettings(std::make_shared<engine::MemorySettingsStore>());
    }
    ~EngineFixture() override { engine_.reset(); }

    engine::Engine& engine() { return *engine_; }
    void Frames(int count, float seconds = 0.02f) {
        for (int i = 0; i < count; ++i) {
            engine_->Frame(seconds);
        }
    }
    // An inactive object: add components, set their fields, then SetActive(true), as a loader does.
    engine::Object& Staged(const std::string& name, engine::Object* parent = nullptr) {
        engine::Object& o = engine_->CreateObject(name, parent);
        o.SetActive(false);
        return o;
    }
    std::vector<std::string> Errors() const {
        return engine::Log::CapturedAt(engine::LogLevel::Error);
    }
    std::vector<std::string> Warnings() const {
        return engine::Log::CapturedAt(engine::LogLevel::Warning);
    }
    std::vector<std::string> Infos() const {
        return engine::Log::CapturedAt(engine::LogLevel::Info);
    }
    // How many info lines read exactly line.
    int InfoCount(const std::string& line) const {
        int n = 0;
        for (const std::string& l : Infos()) {
            n += l == line;
        }
        return n;
    }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
