#pragma once

#include <string_view>

namespace devtools::testing {

/// True for a version-4 GUID in its 36-character lowercase hyphenated form (8-4-4-4-12 hexadecimal digits, the
/// version digit 4, the variant digit one of 8, 9, a, b).
inline bool IsGuidV4(std::string_view text) {
    if (text.size() != 36)
        return false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-')
                return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return text[14] == '4' && std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

/// True for a screenshot file name: "<width>x<height>_<guid>.png" with the given size text.
inline bool IsShotName(std::string_view name, std::string_view sizeText) {
    constexpr std::string_view suffix = ".png";
    if (name.size() != sizeText.size() + 1 + 36 + suffix.size())
        return false;
    return name.substr(0, sizeText.size()) == sizeText && name[sizeText.size()] == '_' &&
           IsGuidV4(name.substr(sizeText.size() + 1, 36)) && name.substr(name.size() - suffix.size()) == suffix;
}

} // namespace devtools::testing
