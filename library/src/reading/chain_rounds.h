#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace halvorne {

// A chain of game nodes being walked: its bucket, and the next node to read.
struct ChainAt {
    std::uint64_t bucket = 0;
    std::uint64_t node = 0;
};

// Chains read together in one batch: bounds what a round holds whatever the game claims.
inline constexpr std::size_t kMostChainsPerRound = 4096;

// Walks many chains at once, one node of each per round: `readRound` reads the next nodes of
// up to kMostChainsPerRound chains, and puts every chain that goes on back into `going` for the
// next round. False as soon as one round answers false.
template <typename ReadRound>
bool walkChainsInRounds(std::vector<ChainAt>& going, ReadRound&& readRound) {
    while (!going.empty()) {
        std::vector<ChainAt> round;
        round.swap(going);
        for (std::size_t first = 0; first < round.size(); first += kMostChainsPerRound) {
            const std::size_t count = std::min(kMostChainsPerRound, round.size() - first);
            if (!readRound(std::span<const ChainAt>(round).subspan(first, count))) return false;
        }
    }
    return true;
}

}  // namespace halvorne
