#pragma once

#include <string>

namespace slicing {

/// The slicing feature's own strings, kept enciphered in the binary and deciphered on use.
namespace SlicingStrings {

/// Names of the two pieces of a capped split (the negative half first).
std::string FirstCappedPieceName();
std::string SecondCappedPieceName();
/// Names of the two pieces of an uncapped split (the positive half first).
std::string FirstPlainPieceName();
std::string SecondPlainPieceName();

/// Tags of the pieces of every split, and of a piece too thin to keep.
std::string FirstPieceTag();
std::string SecondPieceTag();
std::string FirstPieceDegenerateTag();
std::string SecondPieceDegenerateTag();

/// Logged when a cap is asked for with fewer than three cut points.
std::string TooFewCapPointsMessage();

} // namespace SlicingStrings
} // namespace slicing
