#pragma once

#include <string>

namespace game {

/// The tag strings one collector compares, by role. Level content tags its nodes with these.
struct CollectorTags {
    /// A loose item that can be picked up.
    std::string item;
    /// An item once picked up; matches no dispatch role, so the contact that picks it runs no branch.
    std::string carried;
    /// A pile whose bodies are released on contact.
    std::string pile;
    /// A pile once released; matches no dispatch role.
    std::string released;
    /// A loose item of the second kind, pulled in and removed near the collector.
    std::string attracted;
    std::string finish;
    std::string consumable;
    std::string closeView;
    std::string defaultView;
    std::string delivery;
    /// The node the finish sequence parks in the showcase pose.
    std::string showcase;
};

} // namespace game
