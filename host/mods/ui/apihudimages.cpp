// kvn.hud's pictures: PNG images from the mods' files, uploaded once and drawn by id, the held
// item's sprite and silhouette, and the navigation radar.
#include "engine/actors/pf4data.h"
#include "engine/actors/player.h"
#include "engine/objects/itemtemplate.h"
#include "engine/objects/zitem.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/gamedata.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/hudprimitives.h"
#include "game/gui/hud/osd.h"
#include "game/gui/hud/spritecreator.h"
#include "game/gui/hud/itemsilhouette.h"
#include "game/player/items/tk3itemtool.h"
#include "engine/render/oldview.h"
#include "engine/render/texturebase.h"
#include "host/gpu/texturecache.h"
#include "host/gpu/texturedecode.h"
#include "host/mods/draw/modtextures.h"
#include "host/mods/lua/luaconv.h"
#include "host/mods/lua/luastate.h"
#include "host/mods/modrenderhooks.h"
#include "host/mods/modvfs.h"
#include "host/mods/ui/apihud.h"
#include "host/mods/ui/apihudradar.h"

#include <SDL3/SDL_gpu.h>
#include <SDL3/SDL_stdinc.h>
#include <imgui.h>
#include <lua.hpp>

SDrawListSDL* g_pModLuaFrameDrawList = nullptr;

namespace {

// The HUD state lives in the shared Lua record, so images, the icon crop and the current picture
// rectangle are the same ones for every function here.
SModHudState& HudRecord()
{
    return g_ModLua.m_Hud;
}

// Drawing needs both the pass flag and a draw list. Each function below that adds to the list
// tests this first, so a script calling it at another time draws nothing instead of reaching a
// null list.
bool InHudDrawPass()
{
    return HudRecord().m_bInHud && HudRecord().m_pDrawList;
}

// Takes a zero-based slot but hands the script a one-based id, which LuaHudImage turns back. Slot
// 0 becomes {id = 1, w = ..., h = ...}.
void PushImage(lua_State* L, int index)
{
    const SModHudImage& image = HudRecord().m_aImages[index];
    lua_createtable(L, 0, 3);
    lua_pushinteger(L, index + 1);
    lua_setfield(L, -2, "id");
    lua_pushinteger(L, image.m_iWidth);
    lua_setfield(L, -2, "w");
    lua_pushinteger(L, image.m_iHeight);
    lua_setfield(L, -2, "h");
}

// Returns the image's table, or nil when it cannot be had. A path already loaded, compared without
// regard to case, gives back its first id and touches neither the file nor the GPU, so a script
// may call this repeatedly.
int LuaHudLoadImage(lua_State* L)
{
    const char* path = luaL_checkstring(L, 1);
    for (int i = 0; i < HudRecord().m_iImageCount; ++i) {
        if (SDL_strcasecmp(HudRecord().m_aImages[i].m_szPath, path) == 0) {
            PushImage(L, i);
            return 1;
        }
    }
    // A full table or a missing device is answered with nil, not a Lua error. The test comes after
    // the lookup, so images that are already loaded are still found when the table is full.
    if (HudRecord().m_iImageCount >= kModHudImages || !g_pModLuaGpuDevice) {
        lua_pushnil(L);
        return 1;
    }
    size_t size = 0;
    uint8_t* bytes = ModVfsReadFile(path, &size);
    int w = 0, h = 0;
    // The uploader takes a 32-bit length, so a larger file is refused before the cast could
    // shorten its size. The file's bytes are ours and are freed below whether or not the upload
    // worked.
    SDL_GPUTexture* texture =
        bytes && size <= UINT32_MAX ? ModUploadPngTexture(g_pModLuaGpuDevice, bytes, uint32_t(size), &w, &h) : nullptr;
    SDL_free(bytes);
    if (!texture) {
        lua_pushnil(L);
        return 1;
    }
    // The slot is filled only once the texture exists. A failed load therefore uses up no slot,
    // and the same path can be tried again later.
    SModHudImage& image = HudRecord().m_aImages[HudRecord().m_iImageCount];
    SDL_strlcpy(image.m_szPath, path, sizeof(image.m_szPath));
    image.m_pTexture = texture;
    image.m_iWidth = w;
    image.m_iHeight = h;
    // The old count is the new image's slot: with two images loaded it passes 2, the script gets
    // id 3, and the count becomes 3.
    PushImage(L, HudRecord().m_iImageCount++);
    return 1;
}

// Draws the whole image with its top left corner at x, y, stretched to w by h. Outside the HUD
// pass it returns before reading its arguments, so wrong ones raise an error only inside the pass.
int LuaHudImage(lua_State* L)
{
    if (!InHudDrawPass())
        return 0;
    const lua_Integer id = luaL_checkinteger(L, 1);
    const float x = float(luaL_checknumber(L, 2)), y = float(luaL_checknumber(L, 3));
    const float w = float(luaL_checknumber(L, 4)), h = float(luaL_checknumber(L, 5));
    const float alpha = float(luaL_optnumber(L, 6, 1.0));
    // Tested while still a Lua integer and before the subtraction below, since id 0 would index
    // the slot before the array. An unknown id draws nothing.
    if (id < 1 || id > HudRecord().m_iImageCount)
        return 0;
    const SHudPicture& p = HudRecord().m_Picture;
    // Clamped so that the product stays within a colour byte: 0.5 gives 127, and 1.5 gives 255
    // instead of spilling into the neighbouring channels.
    const float a = SDL_clamp(alpha, 0.0f, 1.0f);
    HudRecord().m_pDrawList->AddImage(ImTextureRef(ImTextureID(HudRecord().m_aImages[id - 1].m_pTexture)), ImVec2(p.x + x, p.y + y),
                                ImVec2(p.x + x + w, p.y + y + h), ImVec2(0, 0), ImVec2(1, 1),
                                IM_COL32(255, 255, 255, int(a * 255.0f)));
    return 0;
}

// The crop of the texture's pixels with alpha above 16, in texture coordinates; the whole texture
// when it has none or does not decode.
void HudWeaponIconCrop(ZTextureBase* texture, float* crop)
{
    // The crop is left, top, width and height, not two corners. It is set to the whole texture
    // first so that both early returns below leave a usable result.
    crop[0] = crop[1] = 0.0f;
    crop[2] = crop[3] = 1.0f;
    STextureImageSDL image{};
    uint8_t* pixels = TextureDecodeImage(texture, &image);
    if (!pixels)
        return;
    const uint32_t w = image.lWidth, h = image.lHeight;
    // The bounds start inside out, so a texture without a single visible pixel keeps minX above
    // maxX and is caught after the loop.
    uint32_t minX = w, minY = h, maxX = 0, maxY = 0;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            if (pixels[(size_t(y) * w + x) * 4 + 3] > 16) {
                minX = SDL_min(minX, x);
                minY = SDL_min(minY, y);
                maxX = SDL_max(maxX, x);
                maxY = SDL_max(maxY, y);
            }
    SDL_free(pixels);
    if (minX > maxX || minY > maxY)
        return;
    // The maxima are inclusive, hence the + 1 in the sizes. In a texture 64 wide with visible
    // columns 8 to 39, left is 8 / 64 = 0.125 and width is 32 / 64 = 0.5.
    crop[0] = float(minX) / float(w);
    crop[1] = float(minY) / float(h);
    crop[2] = float(maxX + 1 - minX) / float(w);
    crop[3] = float(maxY + 1 - minY) / float(h);
}

// Fits the icon's visible part into a w by h box centred on cx, cy, keeping its proportions. The
// type comes from the fifth argument, or from the right hand's item without one. It returns
// nothing when there is no icon to look up, otherwise a boolean telling whether the texture was
// ready and drawn.
int LuaHudWeaponIcon(lua_State* L)
{
    const float cx = float(ModCheckFinite(L, 1)), cy = float(ModCheckFinite(L, 2));
    const float w = float(ModCheckFinite(L, 3)), h = float(ModCheckFinite(L, 4));
    const char* typeName = luaL_optstring(L, 5, nullptr);
    const float alpha = float(luaL_optnumber(L, 6, 1.0));
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || !InHudDrawPass() || !(w > 0.0f) || !(h > 0.0f))
        return 0;
    ETK3ItemType kind;
    if (typeName) {
        kind = ZTK3ItemTool::GetTK3Type(typeName);
    } else {
        ZItem* item = player->GetRHandItem();
        if (!item)
            return 0;
        kind = ZTK3ItemTool::GetTK3Type(item);
    }
    const int sprite = ZTK3ItemTool::GetTK3OSDSpriteID(kind);
    const ZOSD* osd = ZOSD::Instance();
    // The sprite number indexes m_alTextures below, so anything outside 0 to 16 must stop here.
    if (!osd || sprite < 0 || sprite > 16)
        return 0;
    const ZSpriteCreator* creator = ZSpriteCreator::Current();
    // A current sprite creator's textures take precedence over the OSD's own.
    const uint32_t id = creator ? creator->m_alTextures[sprite] : osd->m_alTextures[sprite];
    ZTextureBase* texture = id ? ZOldViewBase::GetTexture(id) : nullptr;
    if (!texture || texture->m_iWidth <= 0 || texture->m_iHeight <= 0)
        return 0;
    SDL_GPUTexture* gpuTexture = TextureForDraw(g_pModLuaFrameDrawList, texture, nullptr);
    if (gpuTexture) {
        SModHudState& hud = HudRecord();
        // Measuring the crop decodes the texture and scans every pixel, so the result is kept for
        // as long as the GPU texture stays the same. Only one crop is remembered: drawing two
        // different icons in turn measures each of them again.
        if (gpuTexture != hud.m_pIconTexture) {
            hud.m_pIconTexture = gpuTexture;
            HudWeaponIconCrop(texture, hud.m_afIconCrop);
        }
        const float* crop = hud.m_afIconCrop;
        const float l = crop[2] * float(texture->m_iWidth), m = crop[3] * float(texture->m_iHeight);
        // The scale is halved because l * k and m * k are distances from the centre. A visible
        // part of 32 by 16 in a 64 by 64 box gives min(2, 4) * 0.5 = 1, so it reaches 32 and 16
        // each way and covers 64 by 32.
        const float k = SDL_min(w / l, h / m) * 0.5f;
        const SHudPicture& p = hud.m_Picture;
        const float a = SDL_clamp(alpha, 0.0f, 1.0f);
        hud.m_pDrawList->AddImage(ImTextureRef(ImTextureID(gpuTexture)), ImVec2(p.x + cx - l * k, p.y + cy - m * k),
                                  ImVec2(p.x + cx + l * k, p.y + cy + m * k), ImVec2(crop[0], crop[1]),
                                  ImVec2(crop[0] + crop[2], crop[1] + crop[3]), IM_COL32(255, 255, 255, int(a * 255.0f)));
    }
    lua_pushboolean(L, gpuTexture != nullptr);
    return 1;
}

// Returns false alone, or true with the width and height actually drawn, which can differ from the
// box asked for.
int LuaHudItemSilhouette(lua_State* L)
{
    const float cx = float(ModCheckFinite(L, 1)), cy = float(ModCheckFinite(L, 2));
    const float w = float(ModCheckFinite(L, 3)), h = float(ModCheckFinite(L, 4));
    const char* name = luaL_optstring(L, 5, nullptr);
    const float alpha = float(luaL_optnumber(L, 6, 1.0));
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    if (!player || !InHudDrawPass() || !(w > 0.0f) || !(h > 0.0f)) {
        lua_pushboolean(L, 0);
        return 1;
    }
    ZItem* item = player->GetRHandItem();
    // With a name given, the held item is used only if its geometry has that name; otherwise the
    // silhouette is requested by name alone. An item without a geometry name is compared as
    // "<NONAME>".
    if (item && name) {
        ZItemTemplate* itemTemplate = item->GetItemTemplate();
        const char* templateName =
            itemTemplate && itemTemplate->m_pBaseGeom ? itemTemplate->m_pBaseGeom->GetName() : nullptr;
        if (SDL_strcmp(templateName ? templateName : "<NONAME>", name) != 0)
            item = nullptr;
    }
    if (!item && !name) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // The silhouette is made in framebuffer pixels and drawn in ImGui units. At a scale of 2 a 100
    // by 50 box asks for 200 by 100 pixels, and a 200 by 80 result is drawn 100 by 40. A scale of
    // zero counts as 1, which also keeps the divisions below valid.
    const float fx = scale.x > 0.0f ? scale.x : 1.0f, fy = scale.y > 0.0f ? scale.y : 1.0f;
    SSilhouetteTextureSDL* silhouette = ItemSilhouette(g_pModLuaGpuDevice, item, name, w * fx, h * fy);
    if (!silhouette || !silhouette->m_pTexture) {
        lua_pushboolean(L, 0);
        return 1;
    }
    const float dw = float(silhouette->m_lWidth) / fx, dh = float(silhouette->m_lHeight) / fy;
    const SHudPicture& p = HudRecord().m_Picture;
    const float a = SDL_clamp(alpha, 0.0f, 1.0f);
    HudRecord().m_pDrawList->AddImage(ImTextureRef(ImTextureID(silhouette->m_pTexture)),
                                ImVec2(p.x + cx - dw / 2, p.y + cy - dh / 2), ImVec2(p.x + cx + dw / 2, p.y + cy + dh / 2),
                                ImVec2(0, 0), ImVec2(1, 1), IM_COL32(255, 255, 255, int(a * 255.0f)));
    lua_pushboolean(L, 1);
    lua_pushnumber(L, dw);
    lua_pushnumber(L, dh);
    return 3;
}

// Gathers the player's position, the camera axes and the script's numbers into one view for the
// radar. The arguments are checked before the game state, so wrong ones raise an error even
// outside the HUD pass.
int LuaHudFloorplan(lua_State* L)
{
    SRadarView view{};
    view.m_fCx = float(ModCheckFinite(L, 1));
    view.m_fCy = float(ModCheckFinite(L, 2));
    view.m_fRadius = float(ModCheckFinite(L, 3));
    view.m_fRange = float(ModCheckFinite(L, 4));
    const uint32_t rgb = uint32_t(luaL_checkinteger(L, 5)) & 0xFFFFFFu;
    const float alpha = float(luaL_optnumber(L, 6, 1.0));
    view.m_fOffsetX = float(luaL_optnumber(L, 7, 0.0));
    view.m_fOffsetY = float(luaL_optnumber(L, 8, 0.0));
    ZPlayer* player = g_pGameData ? g_pGameData->GetPlayer(0) : nullptr;
    // The cast gives null when the path finder is of another class, and the test below then draws
    // nothing.
    auto* data = g_pEngineData ? dynamic_cast<PF4RunTime::ZData*>(g_pEngineData->m_pPathFinder) : nullptr;
    float forward[3], right[3];
    if (!player || !player->m_pBaseGeom || !InHudDrawPass() || !data || !ModLuaCameraAxes(forward, right))
        return 0;
    player->GetRootPoint(view.m_afPlayer);
    // Only x and z are taken, as the radar looks straight down on the floor. A tilted camera makes
    // these two-part axes shorter than 1, which the radar evens out itself.
    view.m_afForward[0] = forward[0];
    view.m_afForward[1] = forward[2];
    view.m_afRight[0] = right[0];
    view.m_afRight[1] = right[2];
    const SHudPicture& p = HudRecord().m_Picture;
    // Only the centre moves with the picture's origin; the radius and the offsets are lengths and
    // stay as given.
    view.m_fCx += p.x;
    view.m_fCy += p.y;
    ModHudFloorplanDraw(HudRecord().m_pDrawList, data, view, HudColor(rgb, alpha));
    return 0;
}

const luaL_Reg s_aHudImages[] = {
    {"load_image", LuaHudLoadImage},           {"image", LuaHudImage},
    {"weapon_icon", LuaHudWeaponIcon},         {"item_silhouette", LuaHudItemSilhouette},
    {"floorplan", LuaHudFloorplan},            {nullptr, nullptr},
};

}  // namespace

void ModLuaRegisterHudImages(lua_State* L)
{
    ModLuaAddNamespace(L, "hud", s_aHudImages);
}

// Images loaded by scripts and their ids survive a reset. The icon's texture pointer is cleared so
// that a later texture at the same address is measured afresh.
void ModLuaHudGameReset()
{
    HudRecord().m_pIconTexture = nullptr;
    ItemSilhouetteForget();
}

// Must run while the device still exists, because the textures are released through it. Without a
// device the records are still cleared.
void PortModHudShutdownGpu()
{
    if (g_pModLuaGpuDevice) {
        for (int i = 0; i < HudRecord().m_iImageCount; ++i) {
            if (HudRecord().m_aImages[i].m_pTexture)
                SDL_ReleaseGPUTexture(g_pModLuaGpuDevice, HudRecord().m_aImages[i].m_pTexture);
        }
    }
    // Clearing paths, pointers and the count together makes old ids draw nothing and lets a later
    // load_image start over from id 1.
    for (SModHudImage& image : HudRecord().m_aImages)
        image = SModHudImage{};
    HudRecord().m_iImageCount = 0;
    ItemSilhouetteShutdown(g_pModLuaGpuDevice);
}
