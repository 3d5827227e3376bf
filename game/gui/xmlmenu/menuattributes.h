// The attribute readers of the menu definitions: typed values and keywords out of the
// null-terminated list of alternating names and values that the XML parser hands over. Every
// reader takes the first attribute of the given name (compared exactly unless a reader says
// otherwise) and leaves its target unchanged when the attribute is absent or malformed.
#pragma once

#include <cstddef>

class zstring;

// The value of the first attribute with that name, or null.
const char* GetAttr(const char** attributes, const char* name, bool ignoreCase = false);
// atoi of the value; true when found.
bool ReadInt(int& value, const char** attributes, const char* name);
// atof of the value; true when found.
bool ReadFloat(float& value, const char** attributes, const char* name);
// An integer in C notation (decimal, 0x hexadecimal, leading 0 octal); true when found.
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
