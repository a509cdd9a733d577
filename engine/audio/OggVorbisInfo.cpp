/*
 * Walks an Ogg file page by page, checking that each page fits in the bytes left. Until the three
 * Vorbis headers are complete, pages of the first stream are CRC-checked and their segments joined
 * into packets, the first of which gives channels and sample rate. Later pages are only skimmed
 * for their granule position, and the last one found becomes the length in frames.
 */
#include "engine/audio/OggVorbisInfo.h"

#include <array>
#include <cstring>

namespace engine {

namespace {

constexpr std::size_t kPageHeader = 27;  // bytes before the segment table
// All ones is Ogg's mark for a page on which no packet ends, so such a page gives no position.
constexpr std::uint64_t kNoGranule = ~std::uint64_t{0};

// Ogg's CRC: polynomial 0x04c11db7, not reflected, starting from 0, no final xor.
const std::array<std::uint32_t, 256>& CrcTable() {
    // Built once, on the first call. Entry i is byte i carried through eight shifts: 1 reaches the
    // top bit after seven, and the eighth leaves t[1] = 0x04c11db7.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int bit = 0; bit < 8; ++bit) {
                r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            }
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t PageCrc(const std::uint8_t* page, std::size_t size) {
    const auto& table = CrcTable();
    std::uint32_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        // The CRC field itself (bytes 22..25) counts as zero.
        const std::uint8_t byte = (i >= 22 && i < 26) ? 0 : page[i];
        crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
    }
    return crc;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t Le64(const std::uint8_t* p) {
    return static_cast<std::uint64_t>(Le32(p)) | (static_cast<std::uint64_t>(Le32(p + 4)) << 32);
}

bool IsHeaderPacket(const std::string& packet, std::uint8_t type) {
    return packet.size() >= 7 && static_cast<std::uint8_t>(packet[0]) == type &&
           packet.compare(1, 6, "vorbis") == 0;
}

}  // namespace

std::optional<OggVorbisInfo> OggVorbisInfo::Read(const std::uint8_t* data, std::size_t size,
                                                 std::string* error) {
    auto fail = [error](const char* why) -> std::optional<OggVorbisInfo> {
        if (error) {
            *error = why;
        }
        return std::nullopt;
    };
    OggVorbisInfo info;
    std::uint32_t serial = 0;
    int headersDone = 0;  // of identification, comment and setup
    std::string packet;   // the header packet being gathered across segments and pages
    std::uint64_t lastGranule = kNoGranule;
    std::size_t at = 0;
    bool first = true;
    while (at < size) {
        // Lengths are compared with size - at, which cannot wrap because at < size here; at +
        // length could.
        if (size - at < kPageHeader || std::memcmp(data + at, "OggS", 4) != 0 ||
            data[at + 4] != 0) {
            return fail("a damaged Ogg page");
        }
        const std::uint8_t* page = data + at;
        const std::size_t segments = page[26];
        if (size - at < kPageHeader + segments) {
            return fail("a damaged Ogg page");
        }
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) {
            body += page[kPageHeader + s];
        }
        // The segment table holds the body's length in parts: entries 255, 255 and 10 make 520
        // bytes, so that page takes 27 + 3 + 520 = 550.
        const std::size_t pageSize = kPageHeader + segments + body;
        if (size - at < pageSize) {
            return fail("cut short");
        }
        if (first) {
            serial = Le32(page + 14);
            first = false;
        }
        // Pages of other streams (none in our files) are passed over.
        if (Le32(page + 14) == serial) {
            if (headersDone < 3) {
                if (PageCrc(page, pageSize) != Le32(page + 22)) {
                    return fail("a damaged Ogg page");
                }
                const std::uint8_t* payload = page + kPageHeader + segments;
                for (std::size_t s = 0; s < segments && headersDone < 3; ++s) {
                    const std::uint8_t lacing = page[kPageHeader + s];
                    packet.append(reinterpret_cast<const char*>(payload), lacing);
                    payload += lacing;
                    // A value below 255 ends the packet, and 0 counts: 300 bytes are laced as 255,
                    // 45 and 510 bytes as 255, 255, 0. Since packet lives outside the page loop, a
                    // header may also run on into the next page.
                    if (lacing == 255) {
                        continue;  // the packet goes on in the next segment
                    }
                    static constexpr std::uint8_t kTypes[3] = {1, 3, 5};
                    // Indexing the expected types by headersDone enforces the order
                    // identification, comment, setup.
                    if (!IsHeaderPacket(packet, kTypes[headersDone])) {
                        return fail("no Vorbis stream");
                    }
                    if (headersDone == 0) {
                        // Keeps the fixed-offset reads below, bytes 11 to 15, inside the packet.
                        if (packet.size() < 30) {
                            return fail("no Vorbis stream");
                        }
                        const auto* id = reinterpret_cast<const std::uint8_t*>(packet.data());
                        info.channels = id[11];
                        info.sampleRate = static_cast<int>(Le32(id + 12));
                    }
                    ++headersDone;
                    packet.clear();
                }
            }
            const std::uint64_t granule = Le64(page + 6);
            // A page without a position leaves the earlier one standing.
            if (granule != kNoGranule) {
                lastGranule = granule;
            }
        }
        at += pageSize;
    }
    if (headersDone < 3) {
        return fail("no Vorbis stream");
    }
    // A rate with its top bit set turns negative in the cast to int and is refused here, as is a
    // stream that has headers but no length.
    if (info.channels <= 0 || info.sampleRate <= 0 || lastGranule == kNoGranule ||
        lastGranule == 0) {
        return fail("no Vorbis stream");
    }
    info.frames = lastGranule;
    return info;
}

}  // namespace engine
