// What the script host tells the mod system about compiled scripts.
#pragma once

// The level module's scripts were unloaded (module detach).
void PortModScriptsUnloaded();
