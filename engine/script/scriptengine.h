// The script engine as the scene core sees it: the fixed ids of the message names that compiled
// scripts define. The scene database asks it first whenever it registers a message name, so such
// a name gets the same id in every scene.
#pragma once

struct ScriptMsgTable;

class ScriptEngine {
public:
    // The fixed id of a script-defined lower-case message name; 0 for any other name (a prefix of
    // a known name included) and while no tables are installed.
    static unsigned short GetRegisterZMessageID(const char* lowerName);
    // Sets and clears the two message-name tables: the hash slots and the names they index.
    static void InstallScriptMessages(const ScriptMsgTable* messages, const char* const* uniques);
    static void DestroyScriptMessages();
};
