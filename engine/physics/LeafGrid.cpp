#include "engine/physics/LeafGrid.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace engine {

namespace {

constexpr float kCell = 64;               // metres
constexpr std::int64_t kMostCells = 256;  // a leaf over more is tested by every box
constexpr std::uint32_t kNone = 0xFFFFFFFFu;

// floor for |f| below 1e9, without a library call (from 2^24 on, floats are whole).
std::int64_t Floor(float f) {
    const auto i = static_cast<std::int64_t>(f);
    return i - (static_cast<float>(i) > f ? 1 : 0);
}

std::uint64_t Key(std::int64_t x, std::int64_t z) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) |
           static_cast<std::uint32_t>(z);
}

}  // namespace

// The cells a volume covers; false if too many (or not finite).
bool LeafGrid::Cells(const btDbvtVolume& v, Span& span) {
    const float inv = 1 / kCell;
    const float lo[2] = {v.Mins().x() * inv, v.Mins().z() * inv};
    const float hi[2] = {v.Maxs().x() * inv, v.Maxs().z() * inv};
    for (int i = 0; i < 2; ++i) {
        if (!(lo[i] > -1e9f && hi[i] < 1e9f)) {
            return false;
        }
    }
    span = {Floor(lo[0]), Floor(hi[0]), Floor(lo[1]), Floor(hi[1])};
    return (span.x1 - span.x0 + 1) * (span.z1 - span.z0 + 1) <= kMostCells;
}

std::size_t LeafGrid::Slot(std::uint64_t key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull >> 17) & mask_);
}

std::uint32_t LeafGrid::Head(std::uint64_t key) const {
    std::size_t i = Slot(key);
    while (cells_[i].stamp == stamp_ && cells_[i].key != key) {
        i = (i + 1) & mask_;
    }
    return cells_[i].stamp == stamp_ ? cells_[i].head : kNone;
}

void LeafGrid::Build(const btDbvtBroadphase& broadphase) {
    leaves_.clear();
    big_.clear();
    entryRank_.clear();
    entryNext_.clear();
    // The leaf nodes in rank order first, each node asked for as soon as it is pushed; then
    // their proxies and objects, asked for a few leaves ahead: all blocks scattered over the
    // heap, which a walk that waited for each in turn would read one miss at a time.
    nodes_.clear();
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) {
            continue;
        }
        stack_.clear();
        stack_.push_back(set.m_root);
        while (!stack_.empty()) {
            const btDbvtNode* n = stack_.back();
            stack_.pop_back();
            if (n->isinternal()) {
                __builtin_prefetch(n->childs[0]);
                __builtin_prefetch(n->childs[1]);
                stack_.push_back(n->childs[0]);
                stack_.push_back(n->childs[1]);
                continue;
            }
            nodes_.push_back(n);
        }
    }
    const std::size_t count = nodes_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (i + 8 < count) {
            __builtin_prefetch(nodes_[i + 8]->data);
        }
        if (i + 4 < count) {
            // The collision flags lie a few lines into the object, after its poses.
            const auto* ahead = static_cast<const char*>(
                static_cast<const btBroadphaseProxy*>(nodes_[i + 4]->data)->m_clientObject);
            for (int line = 0; line < 4; ++line) {
                __builtin_prefetch(ahead + 64 * line);
            }
        }
        const btDbvtNode* n = nodes_[i];
        const auto* proxy = static_cast<const btBroadphaseProxy*>(n->data);
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (!(object->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
            leaves_.push_back({n->volume, object});
        }
    }
    std::size_t cells = 0;
    spans_.resize(leaves_.size());
    for (std::size_t r = 0; r < leaves_.size(); ++r) {
        Span& s = spans_[r];
        if (Cells(leaves_[r].volume, s)) {
            cells += static_cast<std::size_t>((s.x1 - s.x0 + 1) * (s.z1 - s.z0 + 1));
        } else {
            s = {1, 0, 1, 0};  // no cells: tested by every box
            big_.push_back(static_cast<std::uint32_t>(r));
        }
    }
    std::size_t size = 64;
    while (size < 2 * cells) {
        size *= 2;
    }
    mask_ = size - 1;
    if (cells_.size() != size || stamp_ == 0xFFFFFFFFu) {
        cells_.assign(size, Cell{0, kNone, 0});
        stamp_ = 0;
    }
    ++stamp_;
    for (std::size_t r = 0; r < leaves_.size(); ++r) {
        const Span& s = spans_[r];
        for (std::int64_t x = s.x0; x <= s.x1; ++x) {
            for (std::int64_t z = s.z0; z <= s.z1; ++z) {
                const std::uint64_t key = Key(x, z);
                std::size_t i = Slot(key);
                while (cells_[i].stamp == stamp_ && cells_[i].key != key) {
                    i = (i + 1) & mask_;
                }
                Cell& cell = cells_[i];
                if (cell.stamp != stamp_) {
                    cell = {key, kNone, stamp_};
                }
                entryRank_.push_back(static_cast<std::uint32_t>(r));
                entryNext_.push_back(cell.head);
                cell.head = static_cast<std::uint32_t>(entryRank_.size() - 1);
            }
        }
    }
}

void LeafGrid::Find(const btDbvtVolume& box, const btCollisionObject* ignore,
                    std::vector<std::uint32_t>& ranks,
                    std::vector<const btCollisionObject*>& out) const {
    out.clear();
    ranks.clear();
    Span s;
    if (Cells(box, s)) {
        for (std::int64_t x = s.x0; x <= s.x1; ++x) {
            for (std::int64_t z = s.z0; z <= s.z1; ++z) {
                for (std::uint32_t e = Head(Key(x, z)); e != kNone; e = entryNext_[e]) {
                    if (Intersect(leaves_[entryRank_[e]].volume, box)) {
                        ranks.push_back(entryRank_[e]);
                    }
                }
            }
        }
        for (std::uint32_t r : big_) {
            if (Intersect(leaves_[r].volume, box)) {
                ranks.push_back(r);
            }
        }
    } else {
        for (std::size_t r = 0; r < leaves_.size(); ++r) {
            if (Intersect(leaves_[r].volume, box)) {
                ranks.push_back(static_cast<std::uint32_t>(r));
            }
        }
    }
    // A leaf over several of the box's cells is met once in each.
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (std::uint32_t r : ranks) {
        if (leaves_[r].object != ignore) {
            out.push_back(leaves_[r].object);
        }
    }
}

}  // namespace engine
