// The in-game map's own saved state (icons, labels, the current group) read into a live map with
// two groups, which then lays out its view and hands its drawer the icons. The first byte picks
// the road: odd, the rest is a packed stream as a save holds it; even, the rest gives a map
// (icons of live, stale and made-up geoms with any type and visible byte, labels of any bytes,
// the current group) saved by the map itself. Whatever is read: at most 256 icons of types 0-29
// and 32 terminated labels, and a save of it loads back to the same bytes.
#include "fuzz/savefuzzscene.h"
#include "engine/foundation/zstream.h"
#include "engine/scene/zgroup.h"
#include "engine/scene/zstdobj.h"
#include "game/campaign/tk3gamedata.h"
#include "game/gui/map/ingamemap.h"
#include "game/gui/map/mapicondraw.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

struct SMapFuzzScene : kvnfuzz::SSaveFuzzScene {
    SMapFuzzScene()
    {
        g_pGameData = &m_Game;
        ZROOM* root = m_pDb->m_pRoot;
        for (int i = 0; i < 2; ++i) {
            m_apWorld[i] = static_cast<ZGROUP*>(root->CreateGeom(i ? "WorldB" : "WorldA", ZGROUP::m_OldClassInfo.m_lKey, false));
            m_apModel[i] = root->CreateGeom(i ? "MapB" : "MapA", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
            const float size[3] = {1000.0f, 10.0f, 1000.0f};
            m_apModel[i]->SetSize(size);
            m_alLive[i] = m_apWorld[i]->CreateGeom("Thing", ZSTDOBJ::m_OldClassInfo.m_lKey, false)->GetRef();
        }
        ZGEOM* gone = root->CreateGeom("Gone", ZSTDOBJ::m_OldClassInfo.m_lKey, false);
        m_lStale = gone->GetRef();
        gone->Delete();
        root->CreateGeom("Icons", CMapIconDraw::kClass, false)->ClassInit();
        m_pMap = static_cast<CIngameMap*>(root->AddEvent("IngameMap"));
        if (m_pMap)
            for (int i = 0; i < 2; ++i)
                m_pMap->AddMapGroup(m_apModel[i]->GetRef(), "Map", m_apWorld[i]->GetRef());
    }
    uint64_t RefFrom(uint8_t b, const uint8_t*& at, const uint8_t* end) const
    {
        switch (b % 5) {
        case 0: return 0;
        case 1: return m_alLive[0];
        case 2: return m_alLive[1];
        case 3: return m_lStale;
        default: {
            uint32_t raw = 0;
            kvnfuzz::Take(at, end, raw);
            return raw;
        }
        }
    }
    ZTK3GameData m_Game;
    ZGROUP* m_apWorld[2] = {};
    ZGEOM* m_apModel[2] = {};
    unsigned long m_alLive[2] = {};
    unsigned long m_lStale = 0;
    CIngameMap* m_pMap = nullptr;
};

std::string MapSaved(CIngameMap& map)
{
    kvnfuzz::SStringOut out;
    {
        ZPackedOutput stream(out, nullptr, ISerializerStream::TYPE_TAGS, ISerializerStream::CONTENT_SAVEGAME, false);
        map.LoadSaveSelfOnly(stream, true);
        stream.End();
    }
    return out.m_Data;
}

void MapLoad(CIngameMap& map, const std::string& bytes)
{
    kvnfuzz::SBytesIn source(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ZInputStream in(source);
    ZPackedInput stream(in, nullptr);
    map.LoadSaveSelfOnly(stream, false);
}

// A map built from the input, saved by the map's own save.
std::string MapImageFrom(SMapFuzzScene& scene, const uint8_t* at, const uint8_t* end)
{
    CIngameMap& map = *scene.m_pMap;
    map.m_Icons.clear();
    map.m_Texts.clear();
    uint8_t counts = 0;
    kvnfuzz::Take(at, end, counts);
    for (int i = 0; i < (counts & 15) * 20 && at < end; ++i) {
        uint8_t kind = 0, visible = 1;
        int32_t type = 0;
        kvnfuzz::Take(at, end, kind);
        kvnfuzz::Take(at, end, visible);
        kvnfuzz::Take(at, end, type);
        SIconInstance icon;
        icon.m_rGeom = scene.RefFrom(kind, at, end);
        icon.m_bVisible = visible;
        icon.m_eType = int32_t(uint32_t(type) % 30u);
        map.AddIcon(&icon, kind & 0x80);
    }
    for (int i = 0; i < (counts >> 4) * 3 && at < end; ++i) {
        uint8_t kind = 0;
        kvnfuzz::Take(at, end, kind);
        SMapText text;
        text.m_rGeom = scene.RefFrom(kind, at, end);
        const size_t n = std::min<size_t>(size_t(end - at), size_t(kind & 63));
        std::memcpy(text.m_szText, at, n);
        at += n;
        map.AddText(&text);
    }
    uint8_t group = 0;
    kvnfuzz::Take(at, end, group);
    map.SetCurrentMap(group % 3 < 2 ? group % 3 : -1, false);
    return MapSaved(map);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SMapFuzzScene s_Scene;
    if (size < 1 || size > (1u << 16) || !s_Scene.m_pMap)
        return 0;
    CIngameMap& map = *s_Scene.m_pMap;
    const std::string stream = (data[0] & 1) ? std::string(reinterpret_cast<const char*>(data) + 1, size - 1)
                                             : MapImageFrom(s_Scene, data + 1, data + size);
    MapLoad(map, stream);
    if (map.m_Icons.size() > size_t(CIngameMap::kMaxIcons) || map.m_Texts.size() > size_t(CIngameMap::kMaxTexts))
        __builtin_trap();
    for (const SIconInstance& icon : map.m_Icons)
        if (icon.m_eType < 0 || icon.m_eType >= MapIcon::kTypes)
            __builtin_trap();
    for (const SMapText& text : map.m_Texts)
        if (!std::memchr(text.m_szText, 0, sizeof text.m_szText))
            __builtin_trap();
    // The map runs on what it read: its view and the drawer's lists.
    map.InitZoomPanLimits();
    if (map.Current())
        map.SetCurrentMap(map.CurrentIndex(), false);
    map.PositionUpdate();
    const std::string again = MapSaved(map);
    MapLoad(map, again);
    if (MapSaved(map) != again)
        __builtin_trap();
    return 0;
}
