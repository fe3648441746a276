/*
 * Formats the version numbers compiled in through the MORVIK_VERSION macros as four or three
 * dot-separated parts.
 */
#include "core/version.h"

std::array<int, 4> GetBuildInfo() {
    return {MORVIK_VERSION_MAJOR, MORVIK_VERSION_MINOR, MORVIK_VERSION_RELEASE, MORVIK_VERSION_BUILD};
}

QString GetBuildInfoAsString() {
    const auto v = GetBuildInfo();
    return QStringLiteral("%1.%2.%3.%4").arg(v[0]).arg(v[1]).arg(v[2]).arg(v[3]);
}

QString GetBuildInfoAsString3() {
    const auto v = GetBuildInfo();
    return QStringLiteral("%1.%2.%3").arg(v[0]).arg(v[1]).arg(v[2]);
}
