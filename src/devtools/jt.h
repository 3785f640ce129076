#pragma once

#include "engine/scene/Component.h"

#include <filesystem>
#include <string>

namespace devtools {

/// Developer hotkey: pressing P freezes the game's time (time scale 0, never set back here) and saves a screenshot
/// at screen resolution into a folder named after the product and the screen size, below the data folder, e.g.
/// ~/.local/share/cargorun/screenshots/cargorun_1080x1920/1080x1920_<guid>.png. It logs one line per capture.
/// No fields; it may sit on any node. It answers only when the platform's developer tools are on (--dev-tools, or
/// a developer build).
class jt final : public engine::Component {
public:
    /// Width and height in pixels with the size separator between them ("1080x1920").
    static std::string SizeText(int widthPixels, int heightPixels);
    /// The data path with every path segment equal to the replaced segment (the data folder's own name) replaced by
    /// the folder prefix, the product name, the product separator and the size text. Segments are compared whole,
    /// so "cargorun-dev" stays as it is; a path without the segment is returned unchanged but for a trailing
    /// separator.
    static std::filesystem::path ScreenshotFolder(const std::filesystem::path& dataPath, const std::string& productName,
                                                  const std::string& sizeText);

    void Update() override;
};

} // namespace devtools
