#pragma once

#include <string>

namespace devtools {

/// The developer tools' own strings, kept enciphered in the binary and deciphered on use.
namespace DevtoolsStrings {

/// Between width and height in a size text ("1080x1920").
std::string SizeSeparator();
/// The path segment of the data path that the screenshot folder replaces: the data folder's own name, so that
/// screenshots land below the data folder.
std::string ReplacedSegment();
/// Put back in front of the product name in place of the replaced segment; it restores the data folder's name and
/// adds the screenshots folder below it.
std::string FolderPrefix();
/// Between the product name and the size text in the folder name ("cargorun_1080x1920").
std::string ProductSeparator();
/// Between the size text and the GUID in a file name.
std::string NameSeparator();
/// The image file's suffix.
std::string FileSuffix();
/// Between the folder and the file name in the capture path.
std::string PathSeparator();
/// The log line reads: text before name, file name, text before folder, folder, text before count, count.
std::string LogTextBeforeName();
std::string LogTextBeforeFolder();
std::string LogTextBeforeCount();

} // namespace DevtoolsStrings
} // namespace devtools
