/*
 * Holds the fixed tables behind the map's icon types, one of names and one of definitions, both
 * indexed by the type number, and turns a definition's four colour bytes into one word.
 */
#include "game/gui/map/mapicons.h"

#include <cstring>

namespace {

// Found by position, so the order must follow EIconType. A type added to the enum without a name
// here would compile and leave a null entry at the end.
const char* const kIconTypeNames[MapIcon::kTypes] = {
    "SewerHole", "Ladder", "InterestPoint", "PowerSwitch", "Elevator", "Vehicle", "StairsDown", "StairsUp",
    "ExitPoint", "Pickup", "Tesker", "Enemy", "Neutral", "Target", "None", "Animal", "EnemyDead",
    "NeutralDead", "TargetDead", "AnimalDead", "Police", "PoliceDead", "Helicopter", "VIP", "VIPDead",
    "Stairs", "ORESK", "Guardquarters", "OptionalTarget", "DeadOptionalTarget"};

}  // namespace

// Rows follow EIconType as well; a forgotten one would be filled with zeros. StairsDown runs from
// texel row 0x20 down to 0x3F, while StairsUp starts at 0x40 and its height of -0x1F leads back to
// 0x21, so nearly the same texels appear upside down. Animation 33 is kAnimSmall (32) with
// kAnimScale (1).
const SIconDef s_aIconDefs[MapIcon::kTypes] = {
    {0x01, 0x00, 0x1F, 0x1F, {255, 255, 255, 255}, 0, 0, 3, {}},
    {0x20, 0x00, 0x1F, 0x1F, {255, 255, 255, 255}, 0, 0, 3, {}},
    {0x20, 0x80, 0x2F, 0x2F, {0, 80, 144, 255}, 1, 0, 2, {}},
    {0x60, 0x00, 0x1F, 0x1F, {126, 83, 33, 255}, 0, 0, 2, {}},
    {0x80, 0x00, 0x1F, 0x1F, {83, 83, 83, 255}, 2, 0, 3, {}},
    {0x50, 0x48, 0x2F, 0x2F, {255, 255, 255, 255}, 0, 1, 3, {}},
    {0x40, 0x20, 0x3F, 0x1F, {255, 255, 255, 255}, 16, 0, 0, {}},
    {0x40, 0x40, 0x3F, -0x1F, {255, 255, 255, 255}, 16, 0, 0, {}},
    {0xA0, 0x00, 0x3F, 0x1F, {255, 96, 80, 255}, 0, 0, 4, {}},
    {0x3F, 0xAF, 0x3F, 0x1F, {171, 237, 242, 255}, 32, 0, 4, {}},
    {0x90, 0x30, 0x3F, 0x3F, {33, 83, 33, 255}, 0, 1, 4, {}},
    {0x90, 0x30, 0x3F, 0x3F, {1, 61, 91, 255}, 32, 1, 2, {}},
    {0x90, 0x30, 0x3F, 0x3F, {24, 32, 26, 255}, 32, 1, 3, {}},
    {0x90, 0x30, 0x3F, 0x3F, {3, 16, 94, 255}, 33, 1, 4, {}},
    {0xE0, 0x00, 0x1F, 0x1F, {0, 0, 255, 255}, 0, 0, 0, {}},
    {0x00, 0x60, 0x1F, 0x1F, {1, 61, 91, 255}, 32, 1, 3, {}},
    {0x90, 0x80, 0x3F, 0x3F, {1, 61, 91, 255}, 32, 0, 2, {}},
    {0x90, 0x80, 0x3F, 0x3F, {24, 32, 26, 255}, 32, 0, 3, {}},
    {0x90, 0x80, 0x3F, 0x3F, {3, 16, 94, 255}, 32, 0, 4, {}},
    {0x00, 0x60, 0x1F, 0x1F, {1, 61, 91, 255}, 32, 0, 3, {}},
    {0x90, 0x30, 0x3F, 0x3F, {245, 21, 21, 255}, 32, 1, 2, {}},
    {0x90, 0x80, 0x3F, 0x3F, {245, 21, 21, 255}, 32, 1, 2, {}},
    {0x00, 0xBD, 0x40, 0x23, {255, 255, 255, 255}, 16, 0, 3, {}},
    {0x90, 0x30, 0x3F, 0x3F, {184, 184, 184, 255}, 32, 1, 4, {}},
    {0xE0, 0x30, 0x1F, 0x1F, {184, 184, 184, 255}, 32, 1, 4, {}},
    {0x60, 0x20, 0x20, 0x1F, {96, 96, 96, 255}, 32, 0, 3, {}},
    {0x3F, 0xAF, 0x3F, 0x1F, {171, 237, 242, 255}, 32, 0, 4, {}},
    {0xDF, 0x3F, 0x1F, 0x1F, {15, 193, 204, 255}, 32, 0, 3, {}},
    {0x90, 0x30, 0x3F, 0x3F, {14, 32, 58, 255}, 33, 1, 4, {}},
    {0x90, 0x80, 0x3F, 0x3F, {14, 32, 58, 255}, 32, 0, 2, {}},
};

const char* MapIcon::TypeName(int type)
{
    return type >= 0 && type < kTypes ? kIconTypeNames[type] : nullptr;
}

uint32_t MapIconColorWord(const SIconDef& def)
{
    uint32_t word = 0;
    // Copying keeps the memory order: on a little-endian machine {0, 80, 144, 255} becomes
    // 0xFF905000, with alpha in the top byte.
    std::memcpy(&word, def.m_aColor, sizeof word);
    return word;
}
