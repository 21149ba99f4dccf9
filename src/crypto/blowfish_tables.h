// The initial P-array and S-boxes of Blowfish, which every key schedule starts from.
#pragma once

#include <array>
#include <cstdint>

namespace sentrel {

extern const std::array<uint32_t, 18> kBlowfishInitialP;
extern const std::array<std::array<uint32_t, 256>, 4> kBlowfishInitialS;

}  // namespace sentrel
