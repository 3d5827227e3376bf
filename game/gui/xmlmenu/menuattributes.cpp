/*
 * Finds attributes by name and converts their text into numbers, flags, button codes, colours and
 * strings. The readers get their text through GetAttr, which probes the shared table
 * g_AttributeIndex while the list passed is the one a living ZAttributeIndex filled it from, and
 * otherwise falls back to GetAttrInList. Keyword values are then matched against small constant
 * tables by ReadKeyword. Targets are written after the text has been found, so a caller can preset
 * a default and ignore the result.
 */
#include "game/gui/xmlmenu/menuattributes.h"

#include "engine/foundation/sysinterface.h"
#include "engine/foundation/zstring.h"

#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct SKeyword {
    const char* m_pName;
    int m_iValue;
};

// Matches exactly, including case, and writes value on a hit alone. A null text counts as no
// match, so callers pass the result of GetAttr straight in.
bool ReadKeyword(int& value, const char* text, const SKeyword* table, size_t count)
{
    if (!text)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (SameText(text, table[i].m_pName)) {
            value = table[i].m_iValue;
            return true;
        }
    }
    return false;
}

// Several keywords share one event: "ZW_CANCEL" and "Triangle" both give 129, as does
// "ZW_SELECT3".
const SKeyword kActivateButtons[] = {
    {"ZW_SELECT", 127}, {"Cross", 127},    {"ZW_SELECT2", 128}, {"Circle", 128},
    {"ZW_SELECT3", 129}, {"Triangle", 129}, {"ZW_CANCEL", 129},  {"ZW_SELECT4", 130},
    {"Square", 130},    {"Start", 131},
};

const SKeyword kMoveButtons[] = {{"Down", 123}, {"Up", 124}, {"Left", 125}, {"Right", 126}};

// Must stay below kSlots: with at most 48 of 64 slots filled, a probe for a missing name always
// reaches a slot with an old stamp and ends.
constexpr int kMaxIndexed = 48;
constexpr unsigned kSlots = SAttributeIndexState::kSlots;
using SSlot = SAttributeIndexState::SSlot;

}  // namespace

// The index: slots stamped with the list they belong to, so that a new list needs no clearing.
SAttributeIndexState g_AttributeIndex = {};

ZAttributeIndex::ZAttributeIndex(const char** attributes)
{
    SAttributeIndexState& index = g_AttributeIndex;
    // The table serves one list at a time. A second object made during the first one's life
    // switches the index off instead of refilling it, and look-ups in either list then walk.
    if (index.m_pIndexed || !attributes) {
        index.m_pIndexed = nullptr;
        return;
    }
    // Raising the stamp makes every slot of the previous list count as empty. When the counter
    // wraps to 0 the slots are really cleared and stamping restarts at 1, since old stamps could
    // otherwise match again.
    if (++index.m_lStamp == 0) {
        for (SSlot& slot : index.m_aSlots)
            slot.m_lStamp = 0;
        index.m_lStamp = 1;
    }
    for (int i = 0; attributes[i]; i += 2) {
        // Leaves before m_pIndexed is set, so a 49th name sends all look-ups to the walk and the
        // half-filled table is not consulted.
        if (i / 2 == kMaxIndexed)
            return;
        // A repeated name lands further along its own slots' run than the first of it, which
        // a look-up (walking the same run) meets first.
        unsigned k = SAttributeIndexState::FirstSlot(attributes[i]);
        while (index.m_aSlots[k].m_lStamp == index.m_lStamp)
            k = (k + 1) & (kSlots - 1);
        index.m_aSlots[k] = SSlot{attributes[i], attributes[i + 1], index.m_lStamp};
    }
    // Set last, because GetAttr trusts the table as soon as this pointer equals its list.
    index.m_pIndexed = attributes;
}

ZAttributeIndex::~ZAttributeIndex()
{
    // GetAttr recognises a list by its address alone, so the pointer must not outlive the list:
    // another list at the same address would get the old answers.
    g_AttributeIndex.m_pIndexed = nullptr;
}

const char* GetAttrInList(const char** attributes, const char* name, bool ignoreCase)
{
    if (!attributes || !name)
        return nullptr;
    // Look-ups that ignore case always come here, as the table's slots are chosen from the exact
    // letters.
    if (ignoreCase) {
        for (int i = 0; attributes[i]; i += 2) {
            if (SDL_strcasecmp(attributes[i], name) == 0)
                return attributes[i + 1];
        }
        return nullptr;
    }
    for (int i = 0; attributes[i]; i += 2) {
        if (SameText(attributes[i], name))
            return attributes[i + 1];
    }
    return nullptr;
}

bool ReadInt(int& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    // Text that does not start with a number stores 0 and still counts as found.
    value = std::atoi(text);
    return true;
}

namespace {

// A plain whole number (an optional '-' and at most nine digits, nothing else) is exact in a
// double, so it is read here exactly as atof reads it; false for any other text.
bool ReadWholeNumber(const char* text, float& value)
{
    const char* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    // Nine digits reach at most 999999999, which fits even a 32-bit long.
    long number = 0;
    int digits = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (++digits > 9)
            return false;
        number = number * 10 + (*p - '0');
    }
    // Texts such as "", "-", "1.5" or "7 " are refused here and left to atof.
    if (digits == 0 || *p != '\0')
        return false;
    // The sign is applied after the conversion to double, so "-0" gives negative zero as atof
    // does; negating the integer would lose it.
    const double exact = negative ? -static_cast<double>(number) : static_cast<double>(number);
    value = static_cast<float>(exact);
    return true;
}

}  // namespace

bool ReadFloat(float& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    if (!ReadWholeNumber(text, value))
        value = static_cast<float>(std::atof(text));
    return true;
}

bool ReadUIntHex(unsigned& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    // The notation of "%i" (blanks, sign, 0x or 0 prefix), without its overflow into int.
    char* end = nullptr;
    // Base 0 lets the prefix decide: "0x10" gives 16, "010" gives 8 and "10" gives 10. Reading
    // stops at the first character that does not fit.
    const unsigned long read = std::strtoul(text, &end, 0);
    if (end == text)
        return false;
    value = static_cast<unsigned>(read);
    return true;
}

// ignoreCase concerns the attribute's name; the value must still be spelled "True" or "False", and
// "true" leaves the target alone.
bool ReadBool(bool& value, const char** attributes, const char* name, bool ignoreCase)
{
    const char* text = GetAttr(attributes, name, ignoreCase);
    if (!text)
        return false;
    if (SameText(text, "True")) {
        value = true;
        return true;
    }
    if (SameText(text, "False")) {
        value = false;
        return true;
    }
    return false;
}

bool ReadText(char* target, size_t size, const char* name, const char** attributes)
{
    const char* text = GetAttr(attributes, name);
    if (!text || !target || size == 0)
        return false;
    SDL_strlcpy(target, text, size);
    return true;
}

bool ReadText(zstring& target, const char* name, const char** attributes)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    target = text;
    return true;
}

// Each coordinate is read on its own, so a missing one keeps the caller's value. The prefix "Pos"
// looks for "PosX" and "PosY".
bool ReadV2(float* value, const char** attributes, const char* prefix)
{
    if (!prefix) {
        ReadFloat(value[0], attributes, "X");
        ReadFloat(value[1], attributes, "Y");
        return true;
    }
    // The prefix is cut to leave room for the letter.
    char nameX[64];
    char nameY[64];
    // Two bytes stay free for the letter and the terminator, so at most 62 characters of the
    // prefix are used.
    const size_t n = SDL_strnlen(prefix, sizeof nameX - 2);
    std::memcpy(nameX, prefix, n);
    std::memcpy(nameY, prefix, n);
    nameX[n] = 'X', nameY[n] = 'Y';
    nameX[n + 1] = nameY[n + 1] = '\0';
    ReadFloat(value[0], attributes, nameX);
    ReadFloat(value[1], attributes, nameY);
    return true;
}

bool ReadAlignment(unsigned& flags, const char** attributes)
{
    static const SKeyword kH[] = {{"Left", 0x01}, {"Right", 0x02}, {"Center", 0x04}};
    static const SKeyword kV[] = {{"Top", 0x10}, {"Bottom", 0x20}, {"Center", 0x40}};
    bool changed = false;
    int bit = 0;
    if (ReadKeyword(bit, GetAttr(attributes, "AlignH"), kH, 3)) {
        // Replaces the horizontal bits and keeps the vertical ones: flags 0x11 with "Right" become
        // 0x10 | 0x02 = 0x12.
        flags = (flags & 0xF0u) | static_cast<unsigned>(bit);
        changed = true;
    }
    if (ReadKeyword(bit, GetAttr(attributes, "AlignV"), kV, 3)) {
        flags = (flags & 0x0Fu) | static_cast<unsigned>(bit);
        changed = true;
    }
    // Has to follow the two blocks above, whose masks keep one group of four bits and would drop
    // 0x100 again.
    if (const char* mode = GetAttr(attributes, "AlignMode")) {
        if (SameText(mode, "Border")) {
            flags |= 0x100u;
            changed = true;
        } else if (SameText(mode, "Position")) {
            flags &= ~0x100u;
            changed = true;
        }
    }
    return changed;
}

bool ReadActivateButton(int& value, const char** attributes, const char* name)
{
    // With keyboard and mouse the element keeps its default button.
    if (!g_pSysInterface || g_pSysInterface->m_bGamepadActive != 1)
        return false;
    return ReadKeyword(value, GetAttr(attributes, name), kActivateButtons, sizeof kActivateButtons / sizeof kActivateButtons[0]);
}

bool ReadMoveButton(int& value, const char** attributes, const char* name)
{
    return ReadKeyword(value, GetAttr(attributes, name), kMoveButtons, sizeof kMoveButtons / sizeof kMoveButtons[0]);
}

bool ReadColor(unsigned& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    int r = 0, g = 0, b = 0, a = 0;
    // "255,128,0,64" packs to 0x40FF8000. A text like "0xFF00FF" yields just one number here,
    // because "x" is not a comma, and goes on to ReadUIntHex.
    if (std::sscanf(text, "%d,%d,%d,%d", &r, &g, &b, &a) == 4) {
        // Packed as written: bits of numbers above 255 reach into the next byte.
        value = (static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) |
                static_cast<unsigned>(b);
        return true;
    }
    return ReadUIntHex(value, attributes, name);
}
