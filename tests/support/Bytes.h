#pragma once

#include "core/ByteString.h"

#include <initializer_list>

namespace tessaro::testing {

// Byte values written out in a test, e.g. bytes({0x55, 0xFF, 0x55}).
inline ByteString bytes(std::initializer_list<int> values)
{
    ByteString result;
    for (int value : values)
        result.append(static_cast<char>(value));
    return result;
}

} // namespace tessaro::testing
