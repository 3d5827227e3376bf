// What the number display hands the draw buffer: one type-5 sprite array on the texture of the
// place-0 digit, a sprite per digit where its geom lies, each showing its digit's band.
#include "engine/foundation/zmathmatrix.h"
#include "engine/render/primcontrol.h"
#include "engine/scene/basegeom.h"
#include "game/gui/toolkit/tests/guitestsupport.h"
#include "game/player/cameras/tk3scopenumberdisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Records besides what is drawn whether the array is one for the camera's list (its positions in
// camera space).
class SListRecordingBuffer : public kvntest::SRecordingDrawBuffer {
public:
    ZPrimInstViewEntry* DrawSpriteArray(int32_t id, uint32_t* array, const float* rotation, const float* position,
                                        uint8_t priority, bool forList, uint32_t value) override
    {
        m_Lists.push_back(forList);
        return SRecordingDrawBuffer::DrawSpriteArray(id, array, rotation, position, priority, forList, value);
    }
    std::vector<bool> m_Lists;
};

class ScopeNumberDraw : public kvntest::GuiTest {
protected:
    // A strip prim's header naming `texture` and the draw word `word`.
    uint32_t StripOnTexture(uint16_t texture, uint32_t word)
    {
        unsigned char record[20] = {};
        record[0] = 1;
        std::memcpy(record + 4, &texture, 2);
        std::memcpy(record + 16, &word, 4);
        return m_pStore->AddPrimDataUnique(record, sizeof record, true);
    }
    // A display with the digits named, at x = 10 * index, each 8 wide and 12 high and each on a
    // prim of its own.
    ZTK3ScopeNumberDisplay* Display(std::initializer_list<const char*> names)
    {
        auto* display = Make<ZTK3ScopeNumberDisplay>(m_pRoot, "DISTANCE");
        int i = 0;
        for (const char* name : names) {
            ZGEOM* d = display->CreateGeom(name, kvntest::STestGeom::kClass, false);
            float m[9];
            mreset(m);
            const float p[3] = {float(10 * i++), 5.0f, 100.0f};
            d->SetMatPos(m, p);
            const float half[3] = {4.0f, 6.0f, 1.0f};
            d->m_pBaseGeom->SetSize(half);
            // Each digit on a texture of its own: the units' is 7.
            const bool units = std::strcmp(name, "Counter_1") == 0;
            d->SetPrim(units ? StripOnTexture(7, 0x1234) : StripOnTexture(uint16_t(std::strlen(name)), 0x4321));
        }
        return display;
    }
    SListRecordingBuffer m_Buffer;
};

TEST_F(ScopeNumberDraw, TheDigitsOfTwelvePointThreeFourAreTheSpritesDrawn)
{
    ZTK3ScopeNumberDisplay* display = Display({"Counter_100", "Counter_10", "Counter_1"});
    display->ClassInit();
    EXPECT_TRUE(display->WantDrawBufferControl());
    ASSERT_NE(display->SpritePrim(), 0u);
    const unsigned char* prim = m_pStore->GetPrimData(display->SpritePrim());
    ASSERT_NE(prim, nullptr);
    uint16_t texture = 0;
    uint32_t word = 0;
    std::memcpy(&texture, prim + 4, 2);
    std::memcpy(&word, prim + 16, 4);
    EXPECT_EQ(texture, 7) << "the place-0 digit's texture";
    EXPECT_EQ(word, 0x1234u);
    EXPECT_EQ(prim[12], 5) << "quads with their own texture range";

    display->SetNumber(12.34f);
    EXPECT_FALSE(display->DrawBufferViewUpdate(&m_Buffer, nullptr));
    ASSERT_EQ(m_Buffer.m_Calls.size(), 1u);
    const auto& call = m_Buffer.m_Calls[0];
    EXPECT_EQ(call.id, int32_t(display->SpritePrim()));
    // In world space: an array for the camera's list would be read in camera space, where the
    // overlay camera sees nothing of the digits.
    ASSERT_EQ(m_Buffer.m_Lists.size(), 1u);
    EXPECT_FALSE(m_Buffer.m_Lists[0]);
    const float identity[9] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(call.rotation[i], identity[i]);
    for (float p : call.position)
        EXPECT_EQ(p, 0.0f);
    const auto* array = reinterpret_cast<const SSpriteArray*>(call.array);
    ASSERT_EQ(array->m_lCount, 3u);
    const auto* e = static_cast<const SSpriteArrayElementUV*>(array->m_pElements);
    // Place 0 (the units' geom, at x = 20) shows the tenths, 3; place 1 (x = 10) 2; place 2
    // (x = 0) 1. Each lies at its geom's centre less its half-extents.
    struct SWant {
        float x, u0;
    };
    const SWant want[3] = {{20.0f - 4.0f, 0.3f}, {10.0f - 4.0f, 0.2f}, {0.0f - 4.0f, 0.1f}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(e[i].m_vPos[0], want[i].x, 1e-4f) << "sprite " << i;
        EXPECT_NEAR(e[i].m_vPos[1], 5.0f - 6.0f, 1e-4f) << "sprite " << i;
        EXPECT_NEAR(e[i].m_vPos[2], 100.0f, 1e-4f) << "sprite " << i;
        EXPECT_NEAR(e[i].m_fU0, want[i].u0, 1e-6f) << "sprite " << i;
        EXPECT_NEAR(e[i].m_fU1, want[i].u0 + 0.1f, 1e-6f) << "sprite " << i;
        EXPECT_FLOAT_EQ(e[i].m_fV0, 0.02f);
        EXPECT_FLOAT_EQ(e[i].m_fV1, 0.98f);
        EXPECT_FLOAT_EQ(e[i].m_fWidth, 8.0f);
        EXPECT_FLOAT_EQ(e[i].m_fHeight, 12.0f);
        EXPECT_EQ(e[i].m_lColor, 0xFFFFFFFFu);
    }

    // Nothing under the crosshair: 999.9.
    display->SetNumber(ZTK3ScopeNumberDisplay::kNothingSelected);
    m_Buffer.m_Calls.clear();
    display->DrawBufferViewUpdate(&m_Buffer, nullptr);
    ASSERT_EQ(m_Buffer.m_Calls.size(), 1u);
    e = static_cast<const SSpriteArrayElementUV*>(reinterpret_cast<const SSpriteArray*>(m_Buffer.m_Calls[0].array)->m_pElements);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(e[i].m_fU0, 0.9f, 1e-6f) << "sprite " << i;
}

// Without a units digit there is no texture to draw with, and without digits nothing to draw.
TEST_F(ScopeNumberDraw, ADisplayWithoutAUnitsDigitDrawsNothing)
{
    for (auto names : {std::initializer_list<const char*>{"Counter_10", "Counter_100"},
                       std::initializer_list<const char*>{"Label"}}) {
        ZTK3ScopeNumberDisplay* display = Display(names);
        display->ClassInit();
        EXPECT_EQ(display->SpritePrim(), 0u);
        display->SetNumber(12.34f);
        m_Buffer.m_Calls.clear();
        EXPECT_FALSE(display->DrawBufferViewUpdate(&m_Buffer, nullptr));
        EXPECT_TRUE(m_Buffer.m_Calls.empty());
    }
}

}  // namespace
