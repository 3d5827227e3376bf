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

bool ReadKeyword(int& value, const char* text, const SKeyword* table, size_t count)
{
    if (!text)
        return false;
    for (size_t i = 0; i < count; ++i) {
        if (std::strcmp(text, table[i].m_pName) == 0) {
            value = table[i].m_iValue;
            return true;
        }
    }
    return false;
}

const SKeyword kActivateButtons[] = {
    {"ZW_SELECT", 127}, {"Cross", 127},    {"ZW_SELECT2", 128}, {"Circle", 128},
    {"ZW_SELECT3", 129}, {"Triangle", 129}, {"ZW_CANCEL", 129},  {"ZW_SELECT4", 130},
    {"Square", 130},    {"Start", 131},
};

const SKeyword kMoveButtons[] = {{"Down", 123}, {"Up", 124}, {"Left", 125}, {"Right", 126}};

}  // namespace

const char* GetAttr(const char** attributes, const char* name, bool ignoreCase)
{
    if (!attributes || !name)
        return nullptr;
    if (ignoreCase) {
        for (int i = 0; attributes[i]; i += 2) {
            if (SDL_strcasecmp(attributes[i], name) == 0)
                return attributes[i + 1];
        }
        return nullptr;
    }
    // Most names differ in their first character: that test spares the full comparison.
    for (int i = 0; attributes[i]; i += 2) {
        if (attributes[i][0] == name[0] && std::strcmp(attributes[i], name) == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

bool ReadInt(int& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    value = std::atoi(text);
    return true;
}

bool ReadFloat(float& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    value = static_cast<float>(std::atof(text));
    return true;
}

bool ReadUIntHex(unsigned& value, const char** attributes, const char* name)
{
    const char* text = GetAttr(attributes, name);
    if (!text)
        return false;
    int read = 0;
    if (std::sscanf(text, "%i", &read) == 1)
        value = static_cast<unsigned>(read);
    return true;
}

bool ReadBool(bool& value, const char** attributes, const char* name, bool ignoreCase)
{
    const char* text = GetAttr(attributes, name, ignoreCase);
    if (!text)
        return false;
    if (std::strcmp(text, "True") == 0) {
        value = true;
        return true;
    }
    if (std::strcmp(text, "False") == 0) {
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

bool ReadV2(float* value, const char** attributes, const char* prefix)
{
    char nameX[64] = "X";
    char nameY[64] = "Y";
    if (prefix) {
        SDL_snprintf(nameX, sizeof nameX, "%sX", prefix);
        SDL_snprintf(nameY, sizeof nameY, "%sY", prefix);
    }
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
        flags = (flags & 0xF0u) | static_cast<unsigned>(bit);
        changed = true;
    }
    if (ReadKeyword(bit, GetAttr(attributes, "AlignV"), kV, 3)) {
        flags = (flags & 0x0Fu) | static_cast<unsigned>(bit);
        changed = true;
    }
    if (const char* mode = GetAttr(attributes, "AlignMode")) {
        if (std::strcmp(mode, "Border") == 0) {
            flags |= 0x100u;
            changed = true;
        } else if (std::strcmp(mode, "Position") == 0) {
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
    if (std::sscanf(text, "%d,%d,%d,%d", &r, &g, &b, &a) == 4) {
        // Packed as written: bits of numbers above 255 reach into the next byte.
        value = (static_cast<unsigned>(a) << 24) | (static_cast<unsigned>(r) << 16) | (static_cast<unsigned>(g) << 8) |
                static_cast<unsigned>(b);
        return true;
    }
    return ReadUIntHex(value, attributes, name);
}
