// The debug overlay's HUD fonts: condensed, body and heavy. Null until the overlay loads them
// (it does not load any yet; tests and the overlay hand them in with DebugUiSetHudFonts).
#pragma once

struct ImFont;

ImFont* DebugUiHudCondensedFont();
ImFont* DebugUiHudFont();
ImFont* DebugUiHudHeavyFont();
void DebugUiSetHudFonts(ImFont* condensed, ImFont* body, ImFont* heavy);
