// The script engine as the scene core sees it. No compiled script module is attached yet, so
// it defines no message ids of its own.
#pragma once

class ScriptEngine {
public:
    // The id the attached script module defines for a lower-case message name; 0 when none
    // (or when no module is attached).
    static unsigned short GetRegisterZMessageID(const char* lowerName);
};
