#pragma once

#include <string>

namespace shooter {

/// The shooter's own strings, kept enciphered in the binary and deciphered on use.
namespace ShooterStrings {

/// Names of the five input axes the controller reads.
std::string ForwardAxis();
std::string SidewaysAxis();
std::string LookHorizontalAxis();
std::string LookVerticalAxis();
std::string PowerAxis();

/// Shown after the shot power: before the first frame (with a hint how to change it), and after each change.
std::string StartPowerSuffix();
std::string ChangedPowerSuffix();

} // namespace ShooterStrings
} // namespace shooter
