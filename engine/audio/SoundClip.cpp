/*
 * Turns WAV and Ogg Vorbis bytes into clips of interleaved PCM and ties them to the asset registry
 * and to JSON fields. A lookup by name or folder first registers LoadFile as the loader; LoadFile
 * picks a parser by extension, and LoadDecoded reads the file, runs that parser and turns a
 * failure into a warning. WAV samples are copied out at once, while Ogg data is either decoded in
 * FromOgg or kept encoded until samples() is first called. The shared decodeOnLoad flag makes that
 * choice as each Ogg clip is built, so it has to be set before loading.
 */
#include "engine/audio/SoundClip.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <optional>

#include <fmt/format.h>

#include "engine/audio/OggVorbisInfo.h"
#include "engine/core/Log.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#include "engine/data/Assets.h"

namespace engine {

namespace {

// Little-endian read: bytes 24 08 00 00 (hex) give 0x0824, or 2084. There is no bounds check, so
// the caller must know that at + 3 is inside the buffer. Each byte is widened before its shift,
// because a top byte of 0x80 or more shifted by 24 would not fit a signed int.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) |
           (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

std::uint16_t U16(const std::vector<std::uint8_t>& b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Reads four bytes unchecked, so the caller tests the size first. Tags shorter than four letters
// need their padding, as in "fmt " with its space.
bool Tag(const std::vector<std::uint8_t>& b, std::size_t at, const char* tag) {
    return b[at] == tag[0] && b[at + 1] == tag[1] && b[at + 2] == tag[2] && b[at + 3] == tag[3];
}

// Lets a parser report a reason and leave in one statement; callers that don't want the reason
// pass a null error.
std::shared_ptr<SoundClip> Fail(std::string* error, const std::string& why) {
    if (error) {
        *error = why;
    }
    return nullptr;
}

// Sounds are an asset kind of this layer: assets/sounds, WAV files for short effects and Ogg
// Vorbis for music and other long clips.
void RegisterSoundAssets() {
    // A function-local static is initialized once, even with several threads, so repeated lookups
    // register the loader a single time. The comma expression supplies the bool that the static
    // needs.
    static const bool registered =
        (Assets::RegisterLoader<SoundClip>("sounds", ".wav|.ogg", &SoundClip::LoadFile), true);
    (void)registered;
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::Named(const std::string& name) {
    RegisterSoundAssets();
    return Assets::Find<SoundClip>(name);
}

std::vector<std::shared_ptr<SoundClip>> SoundClip::LoadFolder(const std::string& folder) {
    RegisterSoundAssets();
    std::vector<std::shared_ptr<SoundClip>> clips = Assets::LoadFolder<SoundClip>(folder);
    // Names are compared byte by byte, so "10" sorts before "2". Clips with equal names, possible
    // when subfolders hold files with the same stem, keep the order in which Assets returned them.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const auto& a, const auto& b) { return a->name() < b->name(); });
    return clips;
}

std::shared_ptr<SoundClip> SoundClip::FromWav(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string* error) {
    const std::size_t size = bytes.size();
    // The size test comes first: it keeps both tag reads and the length read below within the
    // buffer.
    if (size < 12 || !Tag(bytes, 0, "RIFF") || !Tag(bytes, 8, "WAVE")) {
        return Fail(error, "not a RIFF/WAVE file");
    }
    // The size field leaves out the first 8 bytes, so a field of 2084 means a file of 2092. The
    // sum is 64-bit because a field near the 32-bit maximum would wrap to a tiny end. Bytes after
    // riffEnd are tolerated and ignored.
    const std::uint64_t riffEnd = 8 + static_cast<std::uint64_t>(U32(bytes, 4));
    if (riffEnd > size) {
        return Fail(error, fmt::format("truncated: the header promises {} bytes, the file has {}",
                                       riffEnd, size));
    }
    bool haveFormat = false;
    int channels = 0;
    int rate = 0;
    int bits = 0;
    int blockAlign = 0;
    std::uint64_t at = 12;
    // A chunk header takes 8 bytes; a shorter remainder ends the walk instead of being read as a
    // chunk.
    while (at + 8 <= riffEnd) {
        const std::uint64_t chunkSize = U32(bytes, at + 4);
        const std::uint64_t body = at + 8;
        // Once this passes, the whole chunk body lies inside the buffer, which the reads and the
        // copy below rely on.
        if (body + chunkSize > riffEnd) {
            return Fail(error, "truncated: a chunk runs past the end of the file");
        }
        if (Tag(bytes, at, "fmt ")) {
            // The last field read below occupies bytes 14 and 15 of the body. Longer format chunks
            // are accepted and their extra bytes skipped.
            if (chunkSize < 16) {
                return Fail(error, "format chunk too short");
            }
            const int format = U16(bytes, body);
            channels = U16(bytes, body + 2);
            // Capped so that the value stays positive as an int; 0xFFFFFFFF would otherwise become
            // -1.
            rate = static_cast<int>(std::min<std::uint32_t>(U32(bytes, body + 4), 1u << 30));
            blockAlign = U16(bytes, body + 12);
            bits = U16(bytes, body + 14);
            if (format != 1) {
                return Fail(error, fmt::format("format {} is not PCM", format));
            }
            if (bits != 8 && bits != 16) {
                return Fail(error, fmt::format("{}-bit samples (8 or 16 supported)", bits));
            }
            // A frame holds one sample per channel: 2 channels of 16 bits need a blockAlign of 4.
            // This also rules out zero for blockAlign and rate, which are both divisors in the
            // data branch.
            if (channels < 1 || rate < 1 || blockAlign != channels * bits / 8) {
                return Fail(error, "inconsistent format chunk");
            }
            haveFormat = true;
        } else if (Tag(bytes, at, "data")) {
            if (!haveFormat) {
                return Fail(error, "data chunk before the format chunk");
            }
            auto clip = std::make_shared<SoundClip>();
            clip->name_ = name;
            clip->sampleRate_ = rate;
            clip->channels_ = channels;
            clip->bitsPerSample_ = bits;
            // A trailing partial frame is not a sample.
            const std::uint64_t frames = chunkSize / static_cast<std::uint64_t>(blockAlign);
            // With 4-byte frames, a 10-byte chunk counts as 2 frames and 8 bytes are copied. An
            // empty data chunk gives a valid clip of length 0.
            clip->samples_.assign(
                bytes.begin() + static_cast<std::ptrdiff_t>(body),
                bytes.begin() + static_cast<std::ptrdiff_t>(body + frames * blockAlign));
            clip->lengthSeconds_ = static_cast<float>(static_cast<double>(frames) / rate);
            // The first data chunk ends the parse; chunks after it are not looked at.
            return clip;
        }
        // Chunks are padded to an even size.
        at = body + chunkSize + (chunkSize & 1);
    }
    return Fail(error, haveFormat ? "no data chunk" : "no format chunk");
}

namespace {

// Consulted by FromOgg for each new clip; changing it leaves existing clips as they are.
bool decodeOnLoad = true;

// Ogg Vorbis bytes to 16-bit little-endian PCM; false on bad data.
bool DecodeOgg(const std::vector<std::uint8_t>& bytes, int& channels, int& rate,
               std::vector<std::uint8_t>& samples, int& frames) {
    short* output = nullptr;
    // The decoder allocates output with malloc and hands it over, so each path out of this
    // function frees it. The result counts samples per channel and is negative on failure.
    frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                      &rate, &output);
    // Audio of zero frames counts as bad data too. The rate check protects FromOgg, which divides
    // by it.
    if (frames <= 0 || !output || channels <= 0 || rate <= 0) {
        std::free(output);
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels);
    samples.resize(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        // Going through unsigned keeps the bit pattern: -2 becomes 0xFFFE and is stored as FE FF.
        // Writing single bytes gives the same layout on any host byte order.
        const auto v = static_cast<std::uint16_t>(output[i]);
        samples[2 * i] = static_cast<std::uint8_t>(v & 0xff);
        samples[2 * i + 1] = static_cast<std::uint8_t>(v >> 8);
    }
    std::free(output);
    return true;
}

}  // namespace

void SoundClip::SetDecodeOnLoad(bool decode) {
    decodeOnLoad = decode;
}

const std::vector<std::uint8_t>& SoundClip::samples() const {
    // Concurrent first callers wait here until one of them has finished decoding, so none sees a
    // half-filled buffer. Damaged data also returns normally, which marks the work as done and
    // keeps the warning from repeating.
    std::call_once(decodeOnce_, [this] {
        // WAV clips, Ogg clips decoded on load and clips built from just a name and length have
        // nothing to decode.
        if (encoded_.empty()) {
            return;
        }
        int channels = 0;
        int rate = 0;
        int frames = 0;
        if (!DecodeOgg(encoded_, channels, rate, samples_, frames)) {
            samples_.clear();
            Log::Warning(
                fmt::format("Sound \"{}\" is damaged past its headers; it stays silent", name_));
        }
        // clear() alone would keep the capacity; shrink_to_fit asks for the compressed copy's
        // memory back.
        encoded_.clear();
        encoded_.shrink_to_fit();
    });
    return samples_;
}

std::shared_ptr<SoundClip> SoundClip::FromOgg(const std::string& name,
                                              const std::vector<std::uint8_t>& bytes,
                                              std::string* error) {
    auto fail = [&] {
        if (error) {
            *error = "not an Ogg Vorbis file";
        }
        return nullptr;
    };
    auto clip = std::make_shared<SoundClip>();
    clip->name_ = name;
    clip->bitsPerSample_ = 16;
    if (decodeOnLoad) {
        int frames = 0;
        if (!DecodeOgg(bytes, clip->channels_, clip->sampleRate_, clip->samples_, frames)) {
            return fail();
        }
        clip->lengthSeconds_ = static_cast<float>(frames) / static_cast<float>(clip->sampleRate_);
        return clip;
    }
    // Only the headers and the length now, from the pages; the samples when first asked for.
    const std::optional<OggVorbisInfo> info = OggVorbisInfo::Read(bytes.data(), bytes.size());
    // Damage in the audio body can pass this point; it then shows up in samples().
    if (!info) {
        return fail();
    }
    clip->channels_ = info->channels;
    clip->sampleRate_ = info->sampleRate;
    clip->lengthSeconds_ = static_cast<float>(info->frames) / static_cast<float>(info->sampleRate);
    // Copied because the clip outlives the caller's buffer, which LoadDecoded drops on return.
    clip->encoded_ = bytes;
    return clip;
}

namespace {

using Decoder = std::shared_ptr<SoundClip> (*)(const std::string&, const std::vector<std::uint8_t>&,
                                               std::string*);

// Reads a file and decodes it; an unreadable or bad file is one warning naming it.
std::shared_ptr<SoundClip> LoadDecoded(const std::string& path, const char* format,
                                       Decoder decode) {
    const std::optional<std::vector<std::uint8_t>> read = Assets::ReadBytes(path);
    if (!read) {
        Log::Warning(fmt::format("Sound file {} could not be read; skipped", path));
        return nullptr;
    }
    const std::vector<std::uint8_t>& bytes = *read;
    std::string error;
    // The stem becomes the clip name: "music/theme.ogg" gives "theme".
    auto clip = decode(std::filesystem::path(path).stem().string(), bytes, &error);
    if (!clip) {
        Log::Warning(fmt::format("Sound file {} is not a usable {} file ({}); skipped", path,
                                 format, error));
    }
    return clip;
}

}  // namespace

std::shared_ptr<SoundClip> SoundClip::LoadFile(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Makes ".OGG" match as well. The cast matters because tolower is undefined for negative char
    // values.
    for (char& c : ext) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // Any other extension goes to the WAV parser, which rejects foreign content by its tags.
    if (ext != ".ogg") {
        return LoadWavFile(path);
    }
    return LoadDecoded(path, "Ogg Vorbis", &SoundClip::FromOgg);
}

std::shared_ptr<SoundClip> SoundClip::LoadWavFile(const std::string& path) {
    return LoadDecoded(path, "WAV", &SoundClip::FromWav);
}

// Throws before assigning, so a bad value leaves v as it was.
void FieldCodec<std::shared_ptr<SoundClip>>::Read(std::shared_ptr<SoundClip>& v,
                                                  const nlohmann::json& j, LoadContext&) {
    static const std::string kPrefix = "sound:";
    if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
        v.reset();
        return;
    }
    // rfind with position 0 can match only at the start, which makes this a prefix test. The type
    // check has to come first, since get would throw its own error on a non-string.
    if (!j.is_string() || j.get<std::string>().rfind(kPrefix, 0) != 0) {
        throw FieldError("expected \"sound:NAME\"");
    }
    const std::string name = j.get<std::string>().substr(kPrefix.size());
    auto clip = SoundClip::Named(name);
    if (!clip) {
        throw FieldError(fmt::format("unknown sound \"{}\"", name));
    }
    v = std::move(clip);
}

// An unset field becomes JSON null, which Read turns back into an unset field.
nlohmann::json FieldCodec<std::shared_ptr<SoundClip>>::Write(const std::shared_ptr<SoundClip>& v) {
    if (!v) {
        return nullptr;
    }
    return "sound:" + v->name();
}

}  // namespace engine
