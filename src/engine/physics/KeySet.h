/*
 * Keeps 64-bit keys in a power-of-two table with linear probing, where 0 marks a free slot. Reset
 * sizes the table ahead of use and Insert keeps it at most half full through Grow. That leaves a
 * free slot to end each probe, in Contains as well.
 */
#pragma once

// Module-private: only the physics module's sources include this.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace engine::detail {

/// An open-addressing set of non-zero keys, cleared every step without freeing.
class KeySet {
public:
    void Reset(size_t expected) {
        size_t capacity = 64;
        // Twice the expected count plus some slack: 100 keys ask for 216 and get 256 slots, 0 keys
        // get 64.
        while (capacity < expected * 2 + 16)
            capacity <<= 1;
        if (capacity != slots_.size())
            slots_.assign(capacity, 0);
        else if (count_ > 0)
            std::fill(slots_.begin(), slots_.end(), 0);
        count_ = 0;
    }
    /// True when the key was not there yet.
    bool Insert(std::uint64_t key) {
        // Also allocates the table on the first insert. With 64 slots, the 33rd key doubles it to
        // 128.
        if ((count_ + 1) * 2 > slots_.size())
            Grow();
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key)
                return false;
            if (slots_[i] == 0) {
                slots_[i] = key;
                ++count_;
                return true;
            }
        }
    }
    bool Contains(std::uint64_t key) const {
        if (slots_.empty())
            return false;
        const size_t mask = slots_.size() - 1;
        for (size_t i = Hash(key) & mask;; i = (i + 1) & mask) {
            if (slots_[i] == key)
                return true;
            if (slots_[i] == 0)
                return false;
        }
    }
    size_t Size() const { return count_; }
    void Swap(KeySet& other) noexcept {
        slots_.swap(other.slots_);
        std::swap(count_, other.count_);
    }

private:
    static size_t Hash(std::uint64_t k) {
        // The mask keeps only the low bits of the result, so the shifts fold the high bits down
        // into them.
        k ^= k >> 33;
        k *= 0xff51afd7ed558ccdULL;
        k ^= k >> 33;
        return static_cast<size_t>(k);
    }
    void Grow() {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), 0);
        count_ = 0;
        // The doubled table is at most a quarter full with the old keys, so these inserts do not
        // grow it again.
        for (std::uint64_t k : old)
            if (k != 0)
                Insert(k);
    }
    std::vector<std::uint64_t> slots_;
    size_t count_ = 0;
};

} // namespace engine::detail
