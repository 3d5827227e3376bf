/*
 * Holds the constant tables behind the loadout: the upgrades of each weapon with their needs and
 * conflicts, the extra weapons, and the equipment. Each weapon row points at its own upgrade array
 * and carries that array's length. Bit numbers are what the masks store, while row order decides
 * the meaning of saved weapon choices and which of two conflicting upgrades wins when all are
 * switched on.
 */
#include "host/launcher/loadout.h"

namespace {

constexpr uint64_t B(int bit)
{
    return uint64_t(1) << bit;
}

// Switching all on walks down the rows: bit 4 drops 7, 43 drops 9, 10 drops 43, and 19 drops 38.
// What stays is 4, 10, 11, 12, 14, 15, 19, 28 and 45.
const SLoadoutUpgrade s_aBrassling[] = {
    {7, "Low-velocity ammo", 0, B(4)},
    {9, "Silencer type 1", 0, B(10) | B(43)},
    {11, "Laser sight", 0, 0},
    {28, "Rail mount", 0, 0},
    {45, "Extra ammo (+2)", 0, 0},
    {4, "Magnum ammo", 0, B(7)},
    {12, "Dual Ridavizovo", 0, 0},
    {43, "Long slide", 0, B(9) | B(10)},
    {14, "Large clip", 0, 0},
    {38, "Red dot sight", 28, B(19)},
    {10, "Silencer type 2", 0, B(9) | B(43)},
    {15, "Full auto fire", 14, 0},
    {19, "Scope type 1", 28, B(38)},
};

// The silencer comes after both special ammo types and the short barrel, so switching all on ends
// with the silencer and none of those three.
const SLoadoutUpgrade s_aShotgun[] = {
    {5, "Flechette ammo", 0, B(6)},
    {30, "Buttstock", 0, 0},
    {6, "12 gauge slugs", 0, B(5)},
    {16, "Reload boost", 0, 0},
    {45, "Extra ammo (+2)", 0, 0},
    {28, "Rail mount", 0, 0},
    {39, "Short barrel", 0, B(9)},
    {8, "Magazine", 0, 0},
    {11, "Laser sight", 0, 0},
    {9, "Silencer type 1", 0, B(5) | B(6) | B(39)},
    {38, "Red dot sight", 28, 0},
};

const SLoadoutUpgrade s_aSmg[] = {
    {7, "Low-velocity ammo", 0, B(4)},
    {30, "Buttstock", 0, B(32)},
    {32, "Standard buttstock", 0, B(30)},
    {4, "Magnum ammo", 0, B(7)},
    {28, "Rail mount", 0, 0},
    {45, "Extra ammo (+2)", 0, 0},
    {9, "Silencer type 1", 0, B(10)},
    {39, "Short barrel", 0, 0},
    {42, "Rapid fire", 0, 0},
    {11, "Laser sight", 0, 0},
    {16, "Double clip", 0, 0},
    {10, "Silencer type 2", 0, B(9)},
    {38, "Red dot sight", 28, 0},
};

// Bits 11 and 40 need the handguard, bit 41. Fitting either adds it, and taking it off drops both.
const SLoadoutUpgrade s_aM4[] = {
    {7, "Low-velocity ammo", 0, B(2)},
    {30, "Buttstock", 0, 0},
    {41, "R.I.S. handguard", 0, 0},
    {2, "Armor-piercing ammo", 0, B(7)},
    {11, "Laser sight", 41, 0},
    {28, "Rail mount", 0, 0},
    {45, "Extra ammo (+2)", 0, 0},
    {9, "Silencer type 1", 0, B(10)},
    {40, "Pistol grip", 41, 0},
    {16, "Double clip", 0, B(17)},
    {38, "Red dot sight", 28, B(19)},
    {10, "Silencer type 2", 0, B(9)},
    {17, "Drum magazine", 0, B(16)},
    {19, "Scope type 1", 28, B(38)},
};

// Bolt action needs bit 23 and excludes 14, so fitting it adds the light frame and removes the
// larger clip.
const SLoadoutUpgrade s_aW2000[] = {
    {7, "Low-velocity ammo", 0, B(2)},
    {14, "Double capacity clip", 0, B(37)},
    {19, "Scope type 1", 0, B(20)},
    {23, "Lightweight frame", 0, 0},
    {44, "Extra ammo (+1)", 0, B(45)},
    {2, "Armor-piercing ammo", 0, B(7)},
    {9, "Silencer type 1", 0, B(10)},
    {29, "Carbon-fiber barrel", 0, 0},
    {37, "Bolt action", 23, B(14)},
    {45, "Extra ammo (+2)", 0, B(44)},
    {10, "Silencer type 2", 0, B(9)},
    {20, "Scope type 2", 0, B(19)},
};

// Takes the length from the array's type, so adding a row cannot leave a stale count.
template <size_t N>
constexpr int Count(const SLoadoutUpgrade (&)[N])
{
    return int(N);
}

}  // namespace

// Row numbers are saved as the long gun choice and as the position of each mask in the text.
// Reordering rows changes what saved loadouts mean, and the pistol must stay at row 0.
const SLoadoutWeapon g_aLoadoutWeapons[5] = {
    {"Brassling", 2, s_aBrassling, Count(s_aBrassling)},
    {"SP12 Shotgun", 7, s_aShotgun, Count(s_aShotgun)},
    {"SMG Tactical", 5, s_aSmg, Count(s_aSmg)},
    {"M4", 6, s_aM4, Count(s_aM4)},
    {"W2000", 4, s_aW2000, Count(s_aW2000)},
};

// Row 0 stands for no extra weapon and its type is never applied. The saved text holds the row,
// not the item type, so the order matters here too.
const SLoadoutExtraWeapon g_aLoadoutExtraWeapons[22] = {
    {"None", 0},          {"Desert Eagle", 11}, {"SLP .40", 12},        {"SLP .40 .S", 13},
    {"Bull .480", 19},    {"Six Shooter", 17},  {"Snub Nosed", 18},     {"Nailer", 16},
    {"MP5", 33},          {"MP7", 34},          {"MP9", 35},            {"SAF SMG", 32},
    {"TMP", 36},          {"Shotgun", 26},      {"Air Rifle", 22},      {"Elephant Rifle", 23},
    {"FN-2000", 24},      {"M14", 25},          {"SG552", 27},          {"Kazo TRG", 31},
    {"Dragunov SVD", 30}, {"Browning Sniper", 29},
};

// The game's item upgrades in their order, with the launcher's names; the mask uses the bit.
const SLoadoutEquipment g_aLoadoutEquipment[11] = {
    {"Painkillers", 265, 0},
    {"7x50 zoom binoculars", 266, 1},
    {"Improved lockpick", 1, 2},
    {"Kevlar vest", 174, 3},
    {"Enhanced detonator", 9, 4},
    {"Adrenaline", 267, 5},
    {"Flak vest", 174, 7},
    {"Extra mine", 8, 6},
    {"Cratt Schultz lockpick", 1, 8},
    {"Foil-padded suitcase", 61, 9},
    {"Flexible flak vest", 174, 10},
};
