// kvn.hud's drawing half: primitives, text, icons and coordinates (apihud.cpp), and images and
// item pictures (apihudimages.cpp), drawn in HUD coordinates into the HUD pass's draw list.
#pragma once

struct lua_State;
struct ImFont;
struct SDrawListSDL;

// Called with the kvn table on the stack top.
void ModLuaRegisterHudDraw(lua_State* L);
void ModLuaRegisterHudImages(lua_State* L);
// The font argument: nil the condensed font, "condensed", "body", "heavy", false the body font;
// any other text raises 'expected "condensed", "body" or "heavy"'.
ImFont* LuaHudFontArg(lua_State* L, int index);
// The game reset: the weapon icon's crop is forgotten and the item silhouettes are made again.
void ModLuaHudGameReset();
// The game renderer's draw list of the frame the overlay is built in (null outside it): the
// weapon icon's texture uploads are queued there and recorded before the overlay is drawn.
extern SDrawListSDL* g_pModLuaFrameDrawList;
// Releases the HUD's images and item silhouettes.
void PortModHudShutdownGpu();
