#pragma once

#include <cstddef>

namespace engine {

// The inputs and results of up to kLanes members of a batch stepped together, a float column
// each: a straight loop over the block's columns is plainly free of overlaps, so the compiler
// runs it several lanes at a time. Lane j is the j-th member added since Clear.
template <int kColumns>
class LaneBlock {
public:
    static constexpr std::size_t kLanes = 32;

    void Clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    bool Full() const { return count_ == kLanes; }
    // The next lane, for the batch's member i.
    std::size_t Add(std::size_t i) {
        member_[count_] = i;
        return count_++;
    }
    // The member lane j is.
    std::size_t Member(std::size_t j) const { return member_[j]; }
    void Put(std::size_t j, int column, float value) { at[column][j] = value; }
    float Get(std::size_t j, int column) const { return at[column][j]; }

    float at[kColumns][kLanes];

private:
    std::size_t member_[kLanes];
    std::size_t count_ = 0;
};

}  // namespace engine
