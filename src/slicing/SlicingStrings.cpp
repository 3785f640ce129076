/*
 * Supplies the piece names, piece tags and cap message, each built as a new std::string per call,
 * so callers own the result and no state is shared.
 */
#include "slicing/SlicingStrings.h"

#include "engine/core/Obfuscated.h"

namespace slicing::SlicingStrings {

std::string FirstCappedPieceName() {
    return CR_OBFUSCATE("Sliced Piece A");
}
std::string SecondCappedPieceName() {
    return CR_OBFUSCATE("Sliced Piece B");
}
std::string FirstPlainPieceName() {
    return CR_OBFUSCATE("Open Piece A");
}
std::string SecondPlainPieceName() {
    return CR_OBFUSCATE("Open Piece B");
}

std::string FirstPieceTag() {
    return CR_OBFUSCATE("PieceA");
}
std::string SecondPieceTag() {
    return CR_OBFUSCATE("PieceB");
}
// Begins with the whole of FirstPieceTag, so compare complete tags, not prefixes.
std::string FirstPieceDegenerateTag() {
    return CR_OBFUSCATE("PieceAEmpty");
}
std::string SecondPieceDegenerateTag() {
    return CR_OBFUSCATE("PieceBEmpty");
}

std::string TooFewCapPointsMessage() {
    return CR_OBFUSCATE("BuildCap: a cap needs at least 3 cut points");
}

} // namespace slicing::SlicingStrings
