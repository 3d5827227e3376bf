// The HUD's sprite kinds: the name table of their textures with creation flags and sprite types,
// and the table of sprite arrays the on-screen display draws from (sprite array id, texture width
// and height of each kind), built by the sprite creator or by the display itself.
#pragma once

#include <cstdint>

struct SSpriteIdName {
    int m_iId;
    const char* m_pTexture;
    uint32_t m_lFlags;
    uint8_t m_nSpriteType;
};
// Ended by a record with id 0 and no name.
extern const SSpriteIdName g_asSpriteIdName[];

constexpr int kHudSpriteKinds = 17;
struct SHudSpriteKind {
    uint32_t m_lArray = 0;
    int32_t m_iWidth = 0;
    int32_t m_iHeight = 0;
};

// The flags and sprite type of a kind (flags 0 and type 5 for a kind without a row).
void HudSpriteKindRow(int kind, uint32_t* flags, uint8_t* type);
// For each kind with a texture id: the sprite array made from it (creation flags | 0x10) and the
// texture's size; kinds without a texture, or with an id wider than a sprite array takes (16
// bits, refused with one line), are left zero.
void HudBuildSpriteKinds(const uint32_t* textures, bool persistent, SHudSpriteKind table[kHudSpriteKinds]);
