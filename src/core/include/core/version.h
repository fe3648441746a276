#pragma once
// The program's version, compiled in from the build system.

#include <QString>
#include <array>

// major, minor, release, build
[[nodiscard]] std::array<int, 4> GetBuildInfo();
// "major.minor.release.build"
[[nodiscard]] QString GetBuildInfoAsString();
// "major.minor.release"
[[nodiscard]] QString GetBuildInfoAsString3();
