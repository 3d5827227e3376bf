// The hold animations of item templates by position: the player maps its hold-animation table
// (the templates' first two names) and a character its 17 hold animations (the third name) to
// the indices every game template and container template keeps, matching names without regard
// to letter case. Main thread only.
#pragma once

#include <cstdint>

class ZItemTemplate;

// The position of name among names (case ignored); -1 for an empty or missing name.
int32_t TK3HoldAnimIndex(const char* name, const char* const* names, int count);
// One template's indices; templates of other classes are left alone.
void TK3MapPlayerHoldAnims(ZItemTemplate* itemTemplate, const char* const* names, int count);
void TK3MapActorHoldAnim(ZItemTemplate* itemTemplate, const char* const* names, int count);
// Every template of the game data's item-template list.
void TK3MapPlayerHoldAnims(const char* const* names, int count);
void TK3MapActorHoldAnim(const char* const* names, int count);
