#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// Fills a grid of the level with copies of a template when the level starts: `rows` copies along world x,
/// `columns` along world z, laid out from the world origin, each turned by random whole degrees.
class creatnode final : public engine::Component {
public:
    /// The most a file may set `rows` and `columns` to.
    static constexpr int kMaxRowsOrColumns = 100;
    /// Nodes (templates' subtrees included) one grid may add; a grid that would pass it stops with a log line.
    static constexpr int kMaxNodes = 50000;

    /// Template resource name of the node to copy.
    std::string nodeTemplate;
    int rows = 0;
    int columns = 0;
    float spacingX = 0.0f;
    float spacingZ = 0.0f;

    void Start() override;
};

} // namespace game
