#include "devtools/jt.h"

#include "devtools/DevtoolsStrings.h"
#include "devtools/RandomGuid.h"
#include "engine/render/RenderSystem.h"
#include "engine/scene/World.h"

#include <system_error>

namespace devtools {

namespace {

/// Regular files directly in the folder; a folder that cannot be listed counts what was read.
int CountFiles(const std::filesystem::path& folder) {
    int count = 0;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError))
            ++count;
    }
    return count;
}

} // namespace

std::string jt::SizeText(int widthPixels, int heightPixels) {
    return std::to_string(widthPixels) + DevtoolsStrings::SizeSeparator() + std::to_string(heightPixels);
}

std::filesystem::path jt::ScreenshotFolder(const std::filesystem::path& dataPath, const std::string& productName,
                                           const std::string& sizeText) {
    const std::filesystem::path segment = DevtoolsStrings::ReplacedSegment();
    const std::filesystem::path replacement =
        DevtoolsStrings::FolderPrefix() + productName + DevtoolsStrings::ProductSeparator() + sizeText;
    std::filesystem::path folder;
    for (const std::filesystem::path& part : dataPath) {
        if (part.empty()) // a trailing separator
            continue;
        folder /= part == segment ? replacement : part;
    }
    return folder;
}

void jt::Update() {
    engine::World& world = GetWorld();
    // A player's P must not freeze the shipped game.
    if (!world.GetPlatform().developerTools || !world.GetInput().GetKeyDown(engine::KeyCode::P))
        return;
    world.GetTime().timeScale = 0.0f;

    const engine::PlatformInfo& platform = world.GetPlatform();
    const std::string sizeText = SizeText(platform.screenWidth, platform.screenHeight);
    const std::filesystem::path folder = ScreenshotFolder(platform.dataFolder, platform.productName, sizeText);
    const std::string fileName =
        sizeText + DevtoolsStrings::NameSeparator() + NewRandomGuid() + DevtoolsStrings::FileSuffix();

    // Without a data folder the capture path would name the file system's root: no folder to create then.
    if (folder.empty())
        return;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
        return;
    const int filesBefore = CountFiles(folder);

    const std::string folderText = folder.string();
    const std::string capturePath = folderText + DevtoolsStrings::PathSeparator() + fileName;
    // A refused capture (nothing is rendered) makes no file, so it must not be logged as one.
    if (!world.GetSystem<engine::RenderSystem>().RequestScreenshot(capturePath))
        return;
    world.GetLog().Info(DevtoolsStrings::LogTextBeforeName() + fileName + DevtoolsStrings::LogTextBeforeFolder() +
                        folderText + DevtoolsStrings::LogTextBeforeCount() + std::to_string(filesBefore + 1));
}

} // namespace devtools
