// kvn.hud.weapon_icon in a headless ImGui frame: the sprite texture of the kind's HUD sprite (from
// the on-screen display's table or the scene's sprite creator), cropped to its opaque texels and
// fitted into the asked box; nothing without a texture, false without a GPU texture.
#include "engine/actors/tests/playertestsupport.h"
#include "engine/render/renderbasedll.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/hud/osd.h"
#include "game/player/items/tk3itemtool.h"
#include "host/gpu/texturesdl.h"
#include "host/mods/ui/tests/uitestsupport.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using luatest::LuaRuntime;

constexpr uint16_t kIconTextureId = 77;

// A render module whose one texture is the icon's.
class SIconRenderDll : public ZRenderBaseDll {
public:
    ZTextureBase* GetTexture(unsigned id) override { return id == kIconTextureId ? m_pTexture : nullptr; }
    ZTextureBase* m_pTexture = nullptr;
};

class ModHudWeaponIcon : public kvntest::PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        g_pGameData = &m_Data;
        kvntest::STestPlayer* player = Player();
        ASSERT_NE(player, nullptr);
        m_Data.SetPlayer(player, 0);
        m_Data.m_pOSD = &m_Osd;
        // An 8 x 4 texture of 32-bit texels, opaque only over x 2..5, y 1..2 (alpha 17 counts,
        // 16 does not).
        m_Buffer.assign(kTextureRecordBytes + 8 * 4 * 4, 0);
        const uint16_t w = 8, h = 4, number = kIconTextureId;
        const uint32_t offset = kTextureRecordBytes;
        std::memcpy(&m_Buffer[0], &w, 2);
        std::memcpy(&m_Buffer[2], &h, 2);
        std::memcpy(&m_Buffer[20], "icon", 5);
        std::memcpy(&m_Buffer[64], &number, 2);
        std::memcpy(&m_Buffer[76], &offset, 4);
        m_Buffer[84] = 1;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 8; ++x) {
                uint8_t* texel = &m_Buffer[offset + size_t(y * 8 + x) * 4];
                texel[0] = texel[1] = texel[2] = 200;
                texel[3] = (x >= 2 && x <= 5 && y >= 1 && y <= 2) ? (x == 5 ? 17 : 255) : 16;
            }
        m_Texture.Load(m_Buffer.data(), m_Buffer.data(), uint32_t(m_Buffer.size()));
        m_Texture.m_pGpuTexture = reinterpret_cast<SDL_GPUTexture*>(uintptr_t(0x1000));
        m_Texture.m_bUploadState = 1;
        m_Dll.m_pTexture = &m_Texture;
        g_pRenderDll = &m_Dll;
        m_Lua.emplace();
        ASSERT_TRUE(m_Lua->Mod("w.icon", "kvn.on('hud_draw', function() r = kvn.hud.weapon_icon(100, 50, 40, 40, kind)"
                                         " end)"));
        m_Lua->Start();
        ASSERT_NE(g_ModLua.m_pState, nullptr);
        m_ImGui.emplace();
    }
    void TearDown() override
    {
        m_ImGui.reset();
        m_Lua.reset();
        g_pRenderDll = nullptr;
        g_pGameData = m_pSavedData;
        PlayerTest::TearDown();
    }
    // One pass drawing the icon of the kind; the vertices it added to the HUD's draw list.
    std::vector<ImDrawVert> Pass(const char* kind)
    {
        EXPECT_EQ(LuaRuntime::Call("w.icon", std::string("r = 'unset' kind = '") + kind + "'"), "");
        m_ImGui->Begin();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        const int before = list->VtxBuffer.Size;
        ModRuntimeHudDraw();
        std::vector<ImDrawVert> added(list->VtxBuffer.begin() + before, list->VtxBuffer.end());
        m_iIconIndices = 0;
        for (const ImDrawCmd& cmd : list->CmdBuffer)
            if (cmd.TexRef._TexID == ImTextureID(m_Texture.m_pGpuTexture))
                m_iIconIndices += int(cmd.ElemCount);
        m_ImGui->End();
        return added;
    }
    // A kind whose HUD sprite is `sprite`.
    static const char* KindOfSprite(int sprite)
    {
        for (int t = 0; t < NumTK3ItemTypes; ++t)
            if (ZTK3ItemTool::GetTK3OSDSpriteID(ETK3ItemType(t)) == sprite && ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(t)))
                return ZTK3ItemTool::GetTK3ItemName(ETK3ItemType(t));
        return nullptr;
    }

    ZTK3GameData m_Data;
    ZOSD m_Osd;
    std::vector<uint8_t> m_Buffer;
    ZTextureSDL m_Texture;
    SIconRenderDll m_Dll;
    std::optional<LuaRuntime> m_Lua;
    std::optional<uitest::HeadlessImGui> m_ImGui;
    int m_iIconIndices = 0;   // indices drawn with the icon's texture
    ZGameData* m_pSavedData = g_pGameData;
};

TEST_F(ModHudWeaponIcon, TheKindsSpriteIsCroppedToItsOpaqueTexelsAndFitted)
{
    const char* kind = KindOfSprite(2);
    ASSERT_NE(kind, nullptr);
    m_Osd.m_alTextures[2] = kIconTextureId;
    const std::vector<ImDrawVert> v = Pass(kind);
    EXPECT_EQ(LuaRuntime::Global("w.icon", "r"), "true");
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(m_iIconIndices, 6);
    // The opaque box is 4 x 2 texels: fitted into 40 x 40 it is 40 x 20 around (100, 50).
    const float px = g_ModLua.m_Hud.m_Picture.x, py = g_ModLua.m_Hud.m_Picture.y;
    EXPECT_FLOAT_EQ(v[0].pos.x, px + 80.0f);
    EXPECT_FLOAT_EQ(v[0].pos.y, py + 40.0f);
    EXPECT_FLOAT_EQ(v[2].pos.x, px + 120.0f);
    EXPECT_FLOAT_EQ(v[2].pos.y, py + 60.0f);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[0].uv.y, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 0.75f);
    EXPECT_EQ(v[0].col, IM_COL32(255, 255, 255, 255));
}

TEST_F(ModHudWeaponIcon, NoTextureDrawsNothingAndNoGpuTextureSaysFalse)
{
    const char* kind = KindOfSprite(2);
    ASSERT_NE(kind, nullptr);
    // No texture id for the kind's sprite: nothing, no result.
    EXPECT_TRUE(Pass(kind).empty());
    EXPECT_EQ(LuaRuntime::Global("w.icon", "r"), "nil");
    // A texture whose upload failed: nothing drawn, false.
    m_Osd.m_alTextures[2] = kIconTextureId;
    m_Texture.m_bUploadState = 2;
    EXPECT_TRUE(Pass(kind).empty());
    EXPECT_EQ(LuaRuntime::Global("w.icon", "r"), "false");
}

}  // namespace
