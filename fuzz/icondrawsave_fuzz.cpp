// The map icon drawer's saved block ("Icons", "Texts", the text objects with their texts) read
// into a live drawer with two text objects, which then draws a view. The first byte picks the
// road: odd, the rest is a packed stream as a save holds it; even, the rest gives a drawer
// (icons of any type and geom, labels of any bytes, text objects live, stale or made up, their
// texts) saved by the drawer itself. Whatever is read: at most 256 icons of types 0-29, 32
// terminated labels and 32 text objects, and a save of it loads back to the same bytes.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/cameraspace.h"
#include "game/gui/map/mapicondraw.h"
#include "game/gui/toolkit/charobj.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SDrawFuzzScene : kvnfuzz::SSaveFuzzScene {
    SDrawFuzzScene()
    {
        ZROOM* root = m_pDb->m_pRoot;
        m_pDrawer = static_cast<CMapIconDraw*>(root->CreateGeom("Icons", CMapIconDraw::kClass, false));
        if (m_pDrawer)
            m_pDrawer->ClassInit();
        for (int i = 0; i < 2; ++i)
            m_apTexts[i] = static_cast<ZCHAROBJ*>(root->CreateGeom("Label", ZCHAROBJ::kClass, false));
        m_lThing = root->CreateGeom("Thing", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef();
    }
    CMapIconDraw* m_pDrawer = nullptr;
    ZCHAROBJ* m_apTexts[2] = {};
    unsigned long m_lThing = 0;
};

std::string DrawerSaved(CMapIconDraw& drawer)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        drawer.LoadSave(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void DrawerLoad(CMapIconDraw& drawer, const std::string& bytes)
{
    kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    drawer.LoadSave(stream, false);
}

std::string DrawerImageFrom(SDrawFuzzScene& scene, const uint8_t* at, const uint8_t* end)
{
    CMapIconDraw& drawer = *scene.m_pDrawer;
    drawer.Clear();
    drawer.m_iTextObjects = 0;
    uint8_t counts = 0;
    kvnfuzz::Take(at, end, counts);
    for (int i = 0; i < (counts & 3); ++i)
        drawer.AddTextObject(scene.m_apTexts[i & 1]);
    for (int i = 0; i < ((counts >> 2) & 15) * 17 && at < end; ++i) {
        uint8_t type = 0;
        kvnfuzz::Take(at, end, type);
        CMapIconDraw::SMatPos* slot = drawer.AddIcon(type % 30, (type & 0x80) ? scene.m_lThing : type);
        if (slot)
            kvnfuzz::Take(at, end, *slot);
    }
    for (int i = 0; i < (counts >> 6) * 11 && at < end; ++i) {
        SMapText text;
        uint8_t n = 0;
        kvnfuzz::Take(at, end, n);
        const size_t take = std::min<size_t>(size_t(end - at), size_t(n & 127));
        std::memcpy(text.m_szText, at, take);
        at += take;
        text.m_rGeom = scene.m_lThing;
        drawer.AddText(&text);
    }
    for (int i = 0; i < 2 && at < end; ++i) {
        const size_t take = std::min<size_t>(size_t(end - at), 40);
        scene.m_apTexts[i]->SetText(std::string(reinterpret_cast<const char*>(at), take).c_str());
        at += take;
    }
    return DrawerSaved(drawer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDrawFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16) || !s_Scene.m_pDrawer)
        return 0;
    CMapIconDraw& drawer = *s_Scene.m_pDrawer;
    const std::string stream = (data[0] & 1) ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1)
                                             : DrawerImageFrom(s_Scene, data + 1, data + size);
    DrawerLoad(drawer, stream);
    if (drawer.m_Icons.m_lCount > uint32_t(CMapIconDraw::kMaxIcons) ||
        drawer.m_Texts.m_lCount > uint32_t(CMapIconDraw::kMaxTexts) || drawer.m_iTextObjects < 0 ||
        drawer.m_iTextObjects > CMapIconDraw::kMaxTextObjects)
        __builtin_trap();
    for (uint32_t i = 0; i < drawer.m_Icons.m_lCount; ++i)
        if (drawer.m_Icons.m_aIcons[i].m_eType >= uint32_t(MapIcon::kTypes))
            __builtin_trap();
    for (uint32_t i = 0; i < drawer.m_Texts.m_lCount; ++i)
        if (!std::memchr(drawer.m_Texts.m_aTexts[i].m_szText, 0, SMapText::kText))
            __builtin_trap();
    // One view over what was read (no draw buffer: the sprites are filled, not submitted).
    ZCameraSpace space;
    drawer.DrawIcons(&space, nullptr, 0.1f);
    drawer.DrawText(&space, nullptr);
    const std::string again = DrawerSaved(drawer);
    DrawerLoad(drawer, again);
    if (DrawerSaved(drawer) != again)
        __builtin_trap();
    return 0;
}
