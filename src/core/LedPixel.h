#pragma once

namespace tessaro {

// Whoever reads a text bitmap (renderer, preview, upload, simulator) takes a pixel as lit from
// this red level up, whatever its green and blue.
inline constexpr int LitRedThreshold = 160;

} // namespace tessaro
