/*
 * Checks how files under the assets folder become bytes, sound clips, sprites and materials, and
 * how bad input is turned away. The fixture points the process-wide asset root at a temporary
 * folder; helpers build WAV and PNG bytes in memory, and the tests decode them directly or write
 * them out and load them by folder, by name or through a field codec. Loaders answer a bad file
 * with an empty result and an error string or a captured warning, field codecs by throwing
 * FieldError.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/SoundClip.h"
#include "engine/core/Log.h"
#include "engine/data/Assets.h"
#include "engine/data/EventCodec.h"
#include "engine/data/Material.h"
#include "engine/ui/Sprite.h"
#include "support/EngineFixture.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Lowest byte first, as WAV files store numbers: 0x01020304 becomes 04 03 02 01.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
}

void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}

// Copies exactly four bytes, so the tag needs at least three characters, the terminating 0 then
// being the fourth.
void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    b.insert(b.end(), tag, tag + 4);
}

// A PCM WAV with `frames` silent frames, an extra chunk before the data as real files often have.
std::vector<std::uint8_t> Wav(int rate, int channels, int bits, std::uint32_t frames) {
    const std::uint32_t block = static_cast<std::uint32_t>(channels * bits / 8);
    const std::uint32_t dataSize = frames * block;
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header and counts the WAVE tag, then fmt, LIST with
    // its pad byte, and data, each with 8 bytes of chunk header. The sound data starts at byte 56.
    Put32(b, 4 + (8 + 16) + (8 + 3 + 1) + (8 + dataSize));
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);
    Put16(b, static_cast<std::uint16_t>(channels));
    Put32(b, static_cast<std::uint32_t>(rate));
    Put32(b, static_cast<std::uint32_t>(rate) * block);
    Put16(b, static_cast<std::uint16_t>(block));
    Put16(b, static_cast<std::uint16_t>(bits));
    PutTag(b, "LIST");
    Put32(b, 3);       // odd size: one pad byte follows
    PutTag(b, "abc");  // the three bytes and the pad byte, the string's terminating 0
    PutTag(b, "data");
    Put32(b, dataSize);
    // 8-bit WAV samples are unsigned with silence at 128; 16-bit ones are signed with silence at
    // 0.
    b.insert(b.end(), dataSize, bits == 8 ? 128 : 0);
    return b;
}

// A 2x1 RGBA PNG: red, then half-transparent blue.
std::vector<std::uint8_t> TwoPixelPng() {
    return {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d,
            0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01,
            0x08, 0x06, 0x00, 0x00, 0x00, 0xf4, 0x22, 0x7f, 0x8a, 0x00, 0x00, 0x00,
            0x0e, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xcf, 0xc0, 0x00,
            0x42, 0x0d, 0x00, 0x0f, 0x7a, 0x03, 0x7e, 0x6a, 0x81, 0x31, 0xe1, 0x00,
            0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
}

// Gives each test an empty asset tree named after it, and puts the root back afterwards, since the
// root outlives a test.
class AssetsTest : public testing_support::EngineFixture {
protected:
    AssetsTest() {
        root_ = fs::path(testing::TempDir()) /
                ("assets_" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Removes what an earlier run left behind if it ended before the destructor.
        fs::remove_all(root_);
        fs::create_directories(root_ / "assets" / "sounds");
        Assets::SetRoot(root_.string());
    }
    ~AssetsTest() override {
        Assets::SetRoot(METRODRIVE_SOURCE_DIR);
        fs::remove_all(root_);
    }
    void Write(const std::string& relative, const std::vector<std::uint8_t>& bytes) {
        const fs::path path = root_ / "assets" / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of the statement, so the bytes are written
        // out before a loader opens the file.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    void WriteText(const std::string& relative, const std::string& text) {
        Write(relative, std::vector<std::uint8_t>(text.begin(), text.end()));
    }
    fs::path root_;
};

TEST_F(AssetsTest, AFileIsReadWholeAndAMissingOneOrAFolderIsNothing) {
    // More than 64 KiB and no round size, and the pattern takes all 256 byte values, so a reader
    // that stops after one such buffer, at a zero or at a line end fails.
    std::vector<std::uint8_t> bytes(70000);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    Write("blob.bin", bytes);
    Write("empty.bin", {});
    const auto whole = Assets::ReadBytes((root_ / "assets" / "blob.bin").string());
    ASSERT_TRUE(whole);
    EXPECT_TRUE(*whole == bytes);
    const auto empty = Assets::ReadBytes((root_ / "assets" / "empty.bin").string());
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    EXPECT_FALSE(Assets::ReadBytes((root_ / "assets" / "nowhere.bin").string()));
    // A folder exists too, so an existence check alone would not refuse it.
    EXPECT_FALSE(Assets::ReadBytes((root_ / "assets").string()));
}

TEST_F(AssetsTest, WavLengthComesFromTheData) {
    struct Case {
        int rate, channels, bits;
        std::uint32_t frames;
        float seconds;
    };
    // The length counts frames, not bytes: 2000 frames of 3 channels at 8 bits are 6000 bytes, and
    // 2000 / 8000 gives 0.25 s.
    const Case cases[] = {{22050, 1, 16, 11025, 0.5f},
                          {11025, 2, 8, 2756, 2756.0f / 11025},
                          {44100, 2, 16, 44100, 1.0f},
                          {8000, 3, 8, 2000, 0.25f}};
    for (const Case& c : cases) {
        std::string error;
        auto clip = SoundClip::FromWav("Tone", Wav(c.rate, c.channels, c.bits, c.frames), &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_FLOAT_EQ(clip->lengthSeconds(), c.seconds) << c.rate << " " << c.channels;
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->samples().size(), c.frames * c.channels * c.bits / 8);
    }
}

TEST_F(AssetsTest, BadWavDataIsRefusedWithAReason) {
    auto truncated = Wav(22050, 1, 16, 1000);
    truncated.resize(truncated.size() - 100);
    auto lyingData = Wav(22050, 1, 16, 1000);
    // The size field sits right before the 2000 data bytes, lowest byte first, so this sets its
    // highest byte: 0x000007d0 becomes 0x7f0007d0.
    lyingData[lyingData.size() - 2000 - 1] = 0x7f;  // data size far beyond the file
    auto wrongBits = Wav(22050, 1, 16, 10);
    // Byte 34 is the low byte of the bits per sample: 12 bytes of RIFF header, 8 of chunk header,
    // then 14 into fmt. Byte 20, changed below, is the format code, where 1 is plain PCM.
    wrongBits[34] = 24;
    auto compressed = Wav(22050, 1, 16, 10);
    compressed[20] = 2;
    const std::vector<std::uint8_t> cases[] = {
        {}, {'R', 'I', 'F', 'F'}, truncated, lyingData, wrongBits, compressed};
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(SoundClip::FromWav("Bad", bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(AssetsTest, FolderLoadsSortedAndSkipsABadFileWithOneWarning) {
    Write("sounds/Sounds/Zap.wav", Wav(22050, 1, 16, 2205));
    // Comes after Zap.wav in path order but first in the result, which shows that the clips are
    // sorted by name and that subfolders are included.
    Write("sounds/Sounds/sub/Alarm.wav", Wav(22050, 1, 16, 22050));
    auto broken = Wav(22050, 1, 16, 2205);
    // Keeps the 56 header bytes and 4 of the 4410 data bytes.
    broken.resize(60);
    Write("sounds/Sounds/Broken.wav", broken);
    WriteText("sounds/Sounds/readme.txt", "not a sound");
    Write("sounds/HitClips/Hit.wav", Wav(22050, 1, 16, 100));

    auto clips = SoundClip::LoadFolder("Sounds");
    ASSERT_EQ(clips.size(), 2u);
    EXPECT_EQ(clips[0]->name(), "Alarm");
    EXPECT_FLOAT_EQ(clips[0]->lengthSeconds(), 1.0f);
    EXPECT_EQ(clips[1]->name(), "Zap");
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Broken.wav"), std::string::npos);

    EXPECT_EQ(SoundClip::LoadFolder("Missing").size(), 0u);
    EXPECT_EQ(SoundClip::LoadFolder("HitClips").size(), 1u);
    // By name anywhere under sounds/, the same shared clip as the folder gave.
    EXPECT_EQ(SoundClip::Named("Alarm"), clips[0]);
    EXPECT_EQ(SoundClip::Named("Hit")->name(), "Hit");
    EXPECT_FALSE(SoundClip::Named("Nope"));
}

TEST_F(AssetsTest, FolderOutsideTheSoundsFolderIsRefused) {
    // Lies where sounds/.. leads, so following that path would return a clip.
    Write("Secret.wav", Wav(22050, 1, 16, 10));
    Log::ClearCapture();
    EXPECT_TRUE(SoundClip::LoadFolder("..").empty());
    // Joining an absolute path to a folder with std::filesystem drops the folder, so a plain join
    // would lead outside.
    EXPECT_TRUE(SoundClip::LoadFolder("/etc").empty());
    EXPECT_EQ(Warnings().size(), 2u);
}

TEST_F(AssetsTest, ShippedAssetsLoad) {
    Assets::SetRoot(METRODRIVE_SOURCE_DIR);
    auto clips = SoundClip::LoadFolder("Sounds");
    std::vector<std::string> names;
    for (const auto& clip : clips) {
        names.push_back(clip->name());
        EXPECT_GE(clip->lengthSeconds(), 0.2f);
        EXPECT_LE(clip->lengthSeconds(), 1.0f);
    }
    // The full list in sorted order: a sound added to or taken from the shipped folder has to be
    // changed here as well.
    EXPECT_EQ(names, (std::vector<std::string>{"Beep", "Click", "Deny", "Door", "Engine",
                                               "EngineHigh", "EngineLow", "EngineMid", "Horn",
                                               "Lever", "Pickup", "Splash", "Success"}));
    for (const char* name : {"LeverOn", "LeverOff", "Button", "Panel", "Fuel", "Passenger"}) {
        auto sprite = Sprite::Named(name);
        ASSERT_TRUE(sprite) << name;
        EXPECT_GE(sprite->width(), 32) << name;
        EXPECT_EQ(sprite->pixels().size(),
                  static_cast<std::size_t>(sprite->width()) * sprite->height() * 4u);
        // The faces stretched over buttons and panels of every size keep their corners.
        const bool face = std::string(name) == "Button" || std::string(name) == "Panel";
        EXPECT_EQ(sprite->border().any(), face) << name;
    }
    for (const char* name : {"Default", "Day", "Night", "Water"}) {
        EXPECT_TRUE(Assets::Material(name)) << name;
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(AssetsTest, PngLoadsItsPixelsAndABadOneIsWarned) {
    const std::vector<std::uint8_t> png = TwoPixelPng();
    Write("sprites/ui/Dot.png", png);
    WriteText("sprites/Bad.png", "not a png");
    auto dot = Sprite::Named("Dot");
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->width(), 2);
    EXPECT_EQ(dot->height(), 1);
    // Four bytes a pixel in the order RGBA. The blue stays 255 beside an alpha of 128, so colours
    // are not premultiplied.
    EXPECT_EQ(dot->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
    EXPECT_FALSE(Sprite::Named("Bad"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Bad.png"), std::string::npos);
}

// The 2x1 PNG with a tEXt chunk "border" (its CRC computed) after the header.
std::vector<std::uint8_t> WithBorderText(std::vector<std::uint8_t> png, const std::string& text) {
    std::vector<std::uint8_t> chunk;
    // Starts with the chunk type because the CRC covers type and data but not the length. The 0
    // between keyword and text is added as a char, since inside the literal it would end the
    // string.
    const std::string body = std::string("tEXtborder") + '\0' + text;
    const std::uint32_t length = static_cast<std::uint32_t>(body.size() - 4);
    // PNG stores numbers highest byte first, the reverse of Put32.
    for (int i = 3; i >= 0; --i) {
        chunk.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    }
    chunk.insert(chunk.end(), body.begin(), body.end());
    std::uint32_t crc = 0xffffffffu;
    for (const char c : body) {
        crc ^= static_cast<std::uint8_t>(c);
        for (int k = 0; k < 8; ++k) {
            // 0u - 1 is all ones and 0u - 0 is zero, so the polynomial is applied just when the
            // bit shifted out is 1.
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
    }
    crc ^= 0xffffffffu;
    for (int i = 3; i >= 0; --i) {
        chunk.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    }
    // 33 is 8 bytes of signature plus 25 of IHDR: length 4, type 4, data 13 and CRC 4.
    png.insert(png.begin() + 33, chunk.begin(), chunk.end());  // signature and IHDR
    return png;
}

TEST_F(AssetsTest, APngsBorderTextMakesItNineSlicedAndABadOneIsWarned) {
    const std::vector<std::uint8_t> png = TwoPixelPng();
    // The first and third numbers are the left and right borders, the other two the vertical ones.
    // In a 2x1 picture 1 + 1 fits the width, 1 + 2 does not, and 1 + 1 is too much for the height.
    // Other refused texts have the wrong count, a negative number or letters.
    struct Case {
        const char* text;
        bool kept;
    } cases[] = {{"1 0 1 0", true},   {"0 1 0 0", true},  {"1 0 2 0", false},
                 {"0 1 0 1", false},  {"1 0 1", false},   {"1 0 1 0 5", false},
                 {"-1 0 1 0", false}, {"a b c d", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Log::ClearCapture();
        std::string error;
        auto sprite = Sprite::FromPng("Frame", WithBorderText(png, c.text), &error);
        ASSERT_TRUE(sprite) << error;  // a bad border never costs the picture
        EXPECT_EQ(sprite->pixels(), (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
        EXPECT_EQ(sprite->border().any(), c.kept);
        if (c.kept) {
            EXPECT_TRUE(Warnings().empty());
        } else {
            ASSERT_EQ(Warnings().size(), 1u);
            EXPECT_NE(Warnings()[0].find("Sprite Frame: border"), std::string::npos);
        }
    }
    // Copied, because the sprite is a temporary that ends with the statement; a null error pointer
    // is accepted.
    const SpriteBorder kept =
        Sprite::FromPng("Frame", WithBorderText(png, "1 0 1 0"), nullptr)->border();
    EXPECT_EQ(kept.left, 1);
    EXPECT_EQ(kept.right, 1);
    EXPECT_EQ(kept.bottom, 0);
    EXPECT_EQ(kept.top, 0);
    EXPECT_FALSE(Sprite::FromPng("Plain", png, nullptr)->border().any());
}

TEST_F(AssetsTest, MaterialsComeFromTheJsonFileAndABadEntryIsSkipped) {
    // Broken has just two colour parts and must cost only itself: Sea, from the same file, still
    // loads.
    WriteText("materials.json", R"({"Sea": {"color": [0, 0.5, 1, 0.5], "texture": "Waves"},
                                    "Broken": {"color": [1, 2]}})");
    auto sea = Assets::Material("Sea");
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->color(), glm::vec4(0, 0.5f, 1, 0.5f));
    EXPECT_EQ(sea->texture(), "Waves");
    EXPECT_FALSE(Assets::Material("Broken"));
    ASSERT_EQ(Warnings().size(), 1u);
    EXPECT_NE(Warnings()[0].find("Broken"), std::string::npos);
}

// A name finds the first file of that name in path order, and the lookups follow the folder:
// a file written after the first lookup is found, one removed before it was loaded is passed
// over for the next of its name.
TEST_F(AssetsTest, ANameFindsItsFirstFileAndFollowsTheFolderAsItChanges) {
    // At 1000 frames a second the length tells which file was loaded: 100 frames are 0.1 s, 400
    // are 0.4 s.
    Write("sounds/A/Beep.wav", Wav(1000, 1, 16, 100));
    Write("sounds/B/Beep.wav", Wav(1000, 1, 16, 200));
    Write("sounds/C/Gone.wav", Wav(1000, 1, 16, 300));
    Write("sounds/D/Gone.wav", Wav(1000, 1, 16, 400));
    // Looked up as a scene's field names it (which also makes sounds a kind of asset).
    auto find = [](const std::string& name) {
        detail::NullContext ctx;
        std::shared_ptr<SoundClip> clip;
        // Turns the codec's exception for an unknown name into an empty pointer, so a miss can be
        // checked like a hit.
        try {
            FieldCodec<std::shared_ptr<SoundClip>>::Read(clip, "sound:" + name, ctx);
        } catch (const FieldError&) {
            return std::shared_ptr<SoundClip>();
        }
        return clip;
    };
    auto beep = find("Beep");
    ASSERT_TRUE(beep);
    EXPECT_FLOAT_EQ(beep->lengthSeconds(), 0.1f) << "A/Beep.wav comes first";
    // Asked for before the file exists, so a miss that was remembered would show in the next
    // lookup.
    EXPECT_FALSE(find("Later"));

    Write("sounds/Later.wav", Wav(1000, 1, 16, 500));
    auto later = find("Later");
    ASSERT_TRUE(later);
    EXPECT_FLOAT_EQ(later->lengthSeconds(), 0.5f);

    // The lookups above may already have listed this file, but it was not loaded, so D/Gone.wav
    // has to take its place without a warning.
    fs::remove(root_ / "assets" / "sounds" / "C" / "Gone.wav");
    Log::ClearCapture();
    auto gone = find("Gone");
    ASSERT_TRUE(gone);
    EXPECT_FLOAT_EQ(gone->lengthSeconds(), 0.4f);
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Warning).empty());
    EXPECT_TRUE(Log::CapturedAt(LogLevel::Error).empty());
    EXPECT_EQ(find("Beep"), beep) << "loaded once";
}

TEST_F(AssetsTest, AssetFieldsReadByNameAndNameTheUnknown) {
    Write("sounds/Sounds/Beep.wav", Wav(22050, 1, 16, 100));
    detail::NullContext ctx;
    std::shared_ptr<SoundClip> clip;
    FieldCodec<std::shared_ptr<SoundClip>>::Read(clip, "sound:Beep", ctx);
    ASSERT_TRUE(clip);
    EXPECT_EQ(FieldCodec<std::shared_ptr<SoundClip>>::Write(clip), "sound:Beep");
    FieldCodec<std::shared_ptr<SoundClip>>::Read(clip, "", ctx);
    EXPECT_FALSE(clip);
    try {
        FieldCodec<std::shared_ptr<SoundClip>>::Read(clip, "sound:Boop", ctx);
        // Reached only when Read did not throw, which the catch block alone would let pass.
        ADD_FAILURE() << "no error for an unknown sound";
    } catch (const FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("Boop"), std::string::npos);
    }
    std::shared_ptr<Sprite> sprite;
    EXPECT_THROW(FieldCodec<std::shared_ptr<Sprite>>::Read(sprite, "sprite:Nope", ctx), FieldError);
    EXPECT_THROW(FieldCodec<std::shared_ptr<Sprite>>::Read(sprite, "Nope", ctx), FieldError);
    std::shared_ptr<Material> material;
    FieldCodec<std::shared_ptr<Material>>::Read(material, nullptr, ctx);
    EXPECT_FALSE(material);
    // Day is among the shipped materials, but this test's root has no materials.json, so the name
    // is unknown here.
    EXPECT_THROW(FieldCodec<std::shared_ptr<Material>>::Read(material, "material:Day", ctx),
                 FieldError);
}

}  // namespace
