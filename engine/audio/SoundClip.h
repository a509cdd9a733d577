#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/data/FieldCodec.h"

namespace engine {

// A sound asset: its name (the file name without extension), its length and the PCM samples the
// mixer plays. Clips are shared and never change once loaded. An Ogg clip read while decoding on
// load is off (headless, where nothing is heard) keeps its file's bytes and decodes them on the
// first call of samples(): half of a scene's start-up would otherwise go to decoding sounds.
class SoundClip {
public:
    SoundClip() = default;
    // A clip without samples, for code and tests that only need a name and a length.
    SoundClip(std::string name, float lengthSeconds)
        : name_(std::move(name)), lengthSeconds_(lengthSeconds) {}

    // Parses a RIFF/WAVE file's bytes (PCM, 8 or 16 bit, any channels and rate). On bad data
    // returns null and puts the reason in *error.
    static std::shared_ptr<SoundClip> FromWav(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string* error);
    // Decodes an Ogg Vorbis file's bytes to 16-bit PCM (or, with decoding on load off, checks
    // its headers and keeps the bytes). On bad data returns null and puts the reason in *error.
    static std::shared_ptr<SoundClip> FromOgg(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string* error);
    // Reads a WAV file; a bad or unreadable file logs one warning naming it and returns null.
    static std::shared_ptr<SoundClip> LoadWavFile(const std::string& path);
    // Reads a .wav or .ogg file, by its extension, the same way.
    static std::shared_ptr<SoundClip> LoadFile(const std::string& path);
    // The clip of this name anywhere under assets/sounds; null when none.
    static std::shared_ptr<SoundClip> Named(const std::string& name);
    // Every clip under assets/sounds/<folder> (subfolders included), sorted by name. A folder
    // that does not exist loads as empty; a bad file is warned about and skipped. A folder path
    // that leaves assets/sounds (absolute, "..") is refused with a warning.
    static std::vector<std::shared_ptr<SoundClip>> LoadFolder(const std::string& folder);

    // On by default: with a sound device, a first play must never wait for a decode.
    static void SetDecodeOnLoad(bool decode);

    const std::string& name() const { return name_; }
    float lengthSeconds() const { return lengthSeconds_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    int bitsPerSample() const { return bitsPerSample_; }
    // Interleaved PCM as stored in the file: unsigned 8-bit or signed little-endian 16-bit.
    // Empty for an Ogg clip whose body turns out damaged when it is decoded (logged once).
    const std::vector<std::uint8_t>& samples() const;

private:
    std::string name_;
    float lengthSeconds_ = 0;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    mutable std::vector<std::uint8_t> samples_;
    mutable std::vector<std::uint8_t> encoded_;  // an Ogg file not decoded yet
    mutable std::once_flag decodeOnce_;
};

// "sound:NAME", looked up in assets/sounds; null or "" leave the field unset.
template <>
struct FieldCodec<std::shared_ptr<SoundClip>> {
    static std::string TypeName() { return "sound"; }
    static void Read(std::shared_ptr<SoundClip>& v, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json Write(const std::shared_ptr<SoundClip>& v);
};

}  // namespace engine
