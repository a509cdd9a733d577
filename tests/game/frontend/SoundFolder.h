#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/data/Assets.h"
#include "engine/data/Strings.h"

namespace testing_support {

// A throw-away assets root (one per process and fixture, so parallel test runs stay apart) whose
// sounds/Sounds folder holds silent WAV clips of chosen lengths, beside the game's string tables.
// Points Assets at it while alive.
class SoundFolder {
public:
    SoundFolder() : oldRoot_(engine::Assets::Root()) {
        root_ = std::filesystem::temp_directory_path() /
                ("metrodrive-sounds-" + std::to_string(getpid()) + "-" +
                 std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "assets" / "sounds" / "Sounds");
        // The game's texts come with the assets root; these are the real ones.
        std::filesystem::copy(std::filesystem::path(oldRoot_) / "assets" / "strings",
                              root_ / "assets" / "strings");
        engine::Assets::SetRoot(root_.string());
        engine::Assets::ClearCache();
        engine::Strings::Reload();
    }
    ~SoundFolder() {
        engine::Assets::SetRoot(oldRoot_);
        engine::Assets::ClearCache();
        engine::Strings::Reload();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    SoundFolder(const SoundFolder&) = delete;
    SoundFolder& operator=(const SoundFolder&) = delete;

    // 8-bit mono at 8000 Hz: lengthSeconds * 8000 samples.
    void Add(const std::string& name, float lengthSeconds) {
        const auto samples = static_cast<uint32_t>(lengthSeconds * 8000);
        std::vector<uint8_t> b;
        auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
        auto u32 = [&](uint32_t v) {
            for (int i = 0; i < 4; ++i) {
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
            }
        };
        auto u16 = [&](uint16_t v) {
            b.push_back(static_cast<uint8_t>(v));
            b.push_back(static_cast<uint8_t>(v >> 8));
        };
        text("RIFF");
        u32(36 + samples);
        text("WAVE");
        text("fmt ");
        u32(16);
        u16(1);     // PCM
        u16(1);     // mono
        u32(8000);  // sample rate
        u32(8000);  // bytes per second
        u16(1);     // block align
        u16(8);     // bits per sample
        text("data");
        u32(samples);
        b.insert(b.end(), samples, 128);  // silence
        std::ofstream out(root_ / "assets" / "sounds" / "Sounds" / (name + ".wav"),
                          std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    }

private:
    std::string oldRoot_;
    std::filesystem::path root_;
};

}  // namespace testing_support
