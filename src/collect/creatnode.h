#pragma once

#include "engine/scene/Component.h"

#include <string>

namespace game {

/// Fills a grid of the level with copies of a template when the level starts: `rows` copies along world x,
/// `columns` along world z, laid out from the world origin, each turned by random whole degrees.
class creatnode final : public engine::Component {
public:
    /// Template resource name of the node to copy.
    std::string nodeTemplate;
    int rows = 0;
    int columns = 0;
    float spacingX = 0.0f;
    float spacingZ = 0.0f;

    void Start() override;
};

} // namespace game
