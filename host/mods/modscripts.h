// What the script host tells the mod system about compiled scripts, and what it asks of it.
#pragma once

#include <cstdint>

class ZEventBase;

// The level module's scripts were unloaded (module detach).
void PortModScriptsUnloaded();
// A script event's properties were imported: its class name, property list and the bytes the
// import read (null unless all were kept).
void PortModScriptLoaded(ZEventBase* script, const char* className, const uint16_t* properties,
                         const uint8_t* recorded);
// False when the mod system takes or blocks the message (the compiled script then does not get
// it).
bool PortModScriptOnMessage(ZEventBase* script, unsigned short id, void* payload);
// True when a mod's replacement runs this script instead of the compiled one.
bool PortModScriptUpdate(ZEventBase* script);
