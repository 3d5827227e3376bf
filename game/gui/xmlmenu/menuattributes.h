// The attribute readers of the menu definitions: typed values and keywords out of the
// null-terminated list of alternating names and values that the XML parser hands over. Every
// reader takes the first attribute of the given name (compared exactly unless a reader says
// otherwise) and leaves its target unchanged when the attribute is absent or malformed.
#pragma once

#include <cstddef>

class zstring;

// Two texts equal. Compared in place: the names and keywords the readers look for are short and
// mostly differ within their first letters, where a library call would cost more than the test.
inline bool SameText(const char* a, const char* b)
{
    while (*a == *b) {
        if (*a == '\0')
            return true;
        ++a;
        ++b;
    }
    return false;
}

// While the reader hands one element its attribute list, the list's names stand in a small hash
// table, so that each of the many names an element asks for is found (or found missing) without
// walking the list; answers are those of the walk (the first attribute of a name). It holds for
// that list only and for the life of the object; a list past 48 attributes, and a second object
// made while one lives, leave the look-ups to the walk. Main thread only.
class ZAttributeIndex {
public:
    explicit ZAttributeIndex(const char** attributes);
    ~ZAttributeIndex();
    ZAttributeIndex(const ZAttributeIndex&) = delete;
    ZAttributeIndex& operator=(const ZAttributeIndex&) = delete;
};

// The state of the index, which GetAttr reads in place (menuattributes.cpp keeps it).
struct SAttributeIndexState {
    static constexpr unsigned kSlots = 64;
    struct SSlot {
        const char* m_pName;
        const char* m_pValue;
        unsigned m_lStamp;  // the slot belongs to the list of this stamp
    };
    SSlot m_aSlots[kSlots];
    unsigned m_lStamp;
    const char** m_pIndexed;
    // A name's first slot: its first two letters (the terminator for a one-letter name).
    static unsigned FirstSlot(const char* name)
    {
        const unsigned first = static_cast<unsigned char>(name[0]);
        const unsigned second = first ? static_cast<unsigned char>(name[1]) : 0u;
        return (first * 31u + second) & (kSlots - 1);
    }
};
extern SAttributeIndexState g_AttributeIndex;

// The value of the first attribute with that name, or null, by walking the list.
const char* GetAttrInList(const char** attributes, const char* name, bool ignoreCase);

// The value of the first attribute with that name, or null.
inline const char* GetAttr(const char** attributes, const char* name, bool ignoreCase = false)
{
    const SAttributeIndexState& index = g_AttributeIndex;
    if (!attributes || attributes != index.m_pIndexed || !name || ignoreCase)
        return GetAttrInList(attributes, name, ignoreCase);
    for (unsigned k = SAttributeIndexState::FirstSlot(name); index.m_aSlots[k].m_lStamp == index.m_lStamp;
         k = (k + 1) & (SAttributeIndexState::kSlots - 1)) {
        if (SameText(index.m_aSlots[k].m_pName, name))
            return index.m_aSlots[k].m_pValue;
    }
    return nullptr;
}
// atoi of the value; true when found.
bool ReadInt(int& value, const char** attributes, const char* name);
// atof of the value; true when found.
bool ReadFloat(float& value, const char** attributes, const char* name);
// An integer in C notation (decimal, 0x hexadecimal, leading 0 octal); true when found and stored.
bool ReadUIntHex(unsigned& value, const char** attributes, const char* name);
// Exactly "True" or "False"; true when one of them was stored.
bool ReadBool(bool& value, const char** attributes, const char* name, bool ignoreCase = false);
// The value copied into a buffer of `size` bytes, cut to fit; true when found.
bool ReadText(char* target, size_t size, const char* name, const char** attributes);
bool ReadText(zstring& target, const char* name, const char** attributes);
// <prefix>X and <prefix>Y (plain X and Y without a prefix), each a float; always true.
bool ReadV2(float* value, const char** attributes, const char* prefix);
// AlignH, AlignV and AlignMode into window-object alignment flags; true when any changed them.
bool ReadAlignment(unsigned& flags, const char** attributes);
// A button keyword as a user event, read only while the system object's gamepad flag is 1.
bool ReadActivateButton(int& value, const char** attributes, const char* name);
// "Up", "Down", "Left", "Right" as user events.
bool ReadMoveButton(int& value, const char** attributes, const char* name);
// A colour: four decimal numbers "r,g,b,a", or one integer in C notation, packed 0xAARRGGBB
// without clamping; true when found.
bool ReadColor(unsigned& value, const char** attributes, const char* name);
