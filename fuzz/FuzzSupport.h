#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz {

/// Stops the run as a finding when an invariant does not hold: libFuzzer keeps the input that broke it.
void Check(bool holds, const char* what);

/// A folder of the process's own below the temporary folder, made on first use and removed at exit.
const std::string& ScratchFolder();

/// Writes `data` to `path` whole; false when it could not.
bool WriteFile(const std::string& path, std::string_view data);

/// Reads bytes off the front of a fuzz input, giving zeros once it runs out.
class Bytes {
public:
    Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t Next() { return at_ < size_ ? data_[at_++] : 0; }
    /// A float from a byte: a small grid of values round zero with the odd very large or very small one.
    float Coordinate();
    bool Empty() const { return at_ >= size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

} // namespace fuzz
