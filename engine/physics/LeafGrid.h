#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

class btCollisionObject;

namespace engine {

// A broadphase's solid leaves as one step's wheel-ray gathers find them: ranked in the order a
// query of the broadphase's trees meets them (its sets in turn, each tree depth first from the
// second child, as btDbvt::collideTVNoStackAlloc walks), and filed on a grid over x and z. A
// box's solids are then those of its cells whose leaf bounds overlap it, ranked: exactly what
// its own query finds, in the same order (an overlapping leaf's ancestors all overlap the box
// too, as they contain it), without walking trees that leaves moving every step can make very
// deep. Triggers (no contact response) are left out.
//
// Build when the broadphase is as the queries would find it; then Find may run on several
// threads at once until the next Build.
class LeafGrid {
public:
    void Build(const btDbvtBroadphase& broadphase);

    // The solid leaves' objects whose bounds overlap box, but ignore, in the broadphase query's
    // order. ranks is scratch.
    void Find(const btDbvtVolume& box, const btCollisionObject* ignore,
              std::vector<std::uint32_t>& ranks, std::vector<const btCollisionObject*>& out) const;

private:
    struct Leaf {
        btDbvtVolume volume;
        const btCollisionObject* object;
    };
    struct Span {
        std::int64_t x0, x1, z0, z1;
    };
    static bool Cells(const btDbvtVolume& v, Span& span);
    std::size_t Slot(std::uint64_t key) const;
    // The head of the cell's list of entries, or kNone.
    std::uint32_t Head(std::uint64_t key) const;

    std::vector<Leaf> leaves_;        // by rank
    std::vector<Span> spans_;         // their cells
    std::vector<std::uint32_t> big_;  // ranks of the leaves over too many cells
    // Cells: an open-addressed table of keys, each with the head of its list of entries, one
    // block per slot. A slot is taken in this build only if its stamp is this build's, so the
    // table is not cleared.
    struct Cell {
        std::uint64_t key;
        std::uint32_t head;
        std::uint32_t stamp;
    };
    std::vector<Cell> cells_;
    std::uint32_t stamp_ = 0;
    std::vector<std::uint32_t> entryRank_;
    std::vector<std::uint32_t> entryNext_;
    std::uint64_t mask_ = 0;
    std::vector<const btDbvtNode*> stack_;
    std::vector<const btDbvtNode*> nodes_;  // the leaves in rank order, while building
};

}  // namespace engine
