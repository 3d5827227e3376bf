// A flag argument of a native: the low 8 bits of the script's word, 0 false.
#pragma once

inline bool ScriptFlag(int word)
{
    return (word & 0xFF) != 0;
}
