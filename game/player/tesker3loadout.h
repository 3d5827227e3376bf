// The mission loadout's ammunition rules: how many magazines a carried custom weapon brings and
// the rounds that makes, by its item kind and the bits of its suitcase entry.
#pragma once

#include <cstdint>

namespace TeskerLoadout {

// Bits of a suitcase entry's upgrade set read by the loadout.
constexpr int kBitSecondBomb = 6;
constexpr int kBitSniperMagazine = 37;
constexpr int kBitOneMagazine = 44;
constexpr int kBitTwoMagazines = 45;
constexpr int kBitThreeMagazines = 46;

// The most items one suitcase entry brings; a larger count (from a hand-edited profile) is cut.
constexpr int kMaxEntryCount = 99;

constexpr bool HasBit(uint64_t bits, int bit) { return (bits >> bit) & 1u; }

// The magazines of a custom weapon: 4 for the dual pair and the custom pistol, 2 for the custom
// shotgun, 1 otherwise; plus 3, 2 or 1 by the highest extra-magazine bit.
int Magazines(int kind, bool dualPair, uint64_t bits);
// The rounds of a custom weapon that is not the second pistol of a pair: the custom sniper rifle
// with its magazine upgrade 5 for one magazine, else magazines x 6 + 5; otherwise magazines x
// the magazine size.
int Rounds(int kind, bool dualPair, uint64_t bits, int magazineSize);

}  // namespace TeskerLoadout
