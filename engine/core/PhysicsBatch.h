#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// One pass over many components of a kind in each physics step, in place of each one's own
// OnPhysicsStep: the engine runs every batch, lowest Order() first, at the start of the step's
// component pass, before the world steps. A batch lives as long as its engine
// (Engine::PhysicsBatchOf); its members join while started and enabled and leave when disabled
// or destroyed. A batch logs what one member throws and goes on with the next, as the hook pass
// does.
class PhysicsBatch {
public:
    virtual ~PhysicsBatch() = default;
    virtual int Order() const = 0;
    virtual void Step() = 0;

    // Set, the engine leaves Step to whoever set it (a benchmark timing the pass alone).
    bool steppedByOwner = false;
};

// Where a member sits in its batch; a copy (a template's clone) is in none.
class PhysicsBatchSlot {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    PhysicsBatchSlot() = default;
    PhysicsBatchSlot(const PhysicsBatchSlot&) {}
    PhysicsBatchSlot& operator=(const PhysicsBatchSlot&) { return *this; }
    bool InBatch() const { return index != kNone; }
    std::size_t index = kNone;
};

// The members of a batch in the order they joined; T has a PhysicsBatchSlot `batchSlot`. Leaving
// empties the slot (a pass skips it) and joining during a pass waits for the next: a pass walks
// the members as they stood when it began, as the hook pass walks its list. Joins and leaves are
// constant time, for scenes of thousands.
template <class T>
class PhysicsBatchMembers {
public:
    void Add(T* member) {
        if (member->batchSlot.InBatch()) {
            return;
        }
        member->batchSlot.index = members_.size();
        members_.push_back(member);
        ++live_;
        ++changes_;
    }
    void Remove(T* member) {
        const std::size_t i = member->batchSlot.index;
        if (i < members_.size() && members_[i] == member) {
            members_[i] = nullptr;
            holes_ = true;
            --live_;
            ++changes_;
        }
        member->batchSlot.index = PhysicsBatchSlot::kNone;
    }
    // Brackets a pass: the first PassSize() members keep their order until EndPass.
    void BeginPass() {
        Settle();
        passSize_ = members_.size();
    }
    // The same, first reading every member's references again into resolved (through
    // resolve(resolved[i], member)) when the engine's structure or the members changed since
    // they were last read: what they point at holds while neither does.
    template <class R, class F>
    void BeginPass(std::vector<R>& resolved, std::uint64_t structureVersion, F&& resolve) {
        BeginPass();
        if (structureVersion != resolvedStructure_ || changes_ != resolvedChanges_ ||
            resolved.size() != passSize_) {
            resolved.resize(passSize_);
            for (std::size_t i = 0; i < passSize_; ++i) {
                resolve(resolved[i], *members_[i]);
            }
            resolvedStructure_ = structureVersion;
            resolvedChanges_ = changes_;
        }
    }
    void EndPass() { Settle(); }
    std::size_t PassSize() const { return passSize_; }
    // Null for one that left during the pass.
    T* At(std::size_t i) const { return members_[i]; }
    // The members now, without those that left.
    std::size_t size() const { return live_; }
    // Counts every join and leave, so a batch can tell its kept per-member state is stale.
    unsigned long long changes() const { return changes_; }

private:
    void Settle() {
        if (!holes_) {
            return;
        }
        std::size_t kept = 0;
        for (T* m : members_) {
            if (m) {
                m->batchSlot.index = kept;
                members_[kept++] = m;
            }
        }
        members_.resize(kept);
        holes_ = false;
        ++changes_;
    }

    std::vector<T*> members_;
    std::size_t passSize_ = 0;
    std::size_t live_ = 0;
    unsigned long long changes_ = 0;
    std::uint64_t resolvedStructure_ = 0;
    unsigned long long resolvedChanges_ = ~0ull;
    bool holes_ = false;
};

}  // namespace engine
