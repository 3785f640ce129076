/*
 * Gives fuzz targets a check that aborts, a scratch folder with a file writer, and floats decoded
 * from input bytes. Targets that need files on disk ask for the folder, then write into it. An
 * abort skips static destructors, so a broken invariant leaves the folder behind.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fuzz {

void Check(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

namespace {
struct Scratch {
    std::filesystem::path path;
    Scratch() {
        path = std::filesystem::temp_directory_path() / ("cargorun-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};
} // namespace

const std::string& ScratchFolder() {
    static const Scratch scratch;
    static const std::string text = scratch.path.string();
    return text;
}

bool WriteFile(const std::string& path, std::string_view data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

// Byte 127 gives 0 and 131 gives 1. Once the input runs out Next gives 0, so each further
// coordinate is -31.75.
float Bytes::Coordinate() {
    const std::uint8_t b = Next();
    switch (b) {
    case 0xFF:
        return 1e30f;
    case 0xFE:
        return -1e30f;
    case 0xFD:
        return 1e-30f;
    default:
        // Quarter steps from -31.75 to 31.5: coincident and collinear points come up often.
        return static_cast<float>(static_cast<int>(b) - 127) * 0.25f;
    }
}

} // namespace fuzz
