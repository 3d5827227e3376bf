// CIngameMap's own saved state, exchanged by the mission's level control: the icon registry and
// the label registry as tables ("Size", "Count", one raw "Data" block per entry), then the
// current group ("rMapGroup", "rWorldGroup"). A loaded table is checked as a whole: an entry
// size other than the registry's, a count beyond its limit (256 icons, 32 labels), a block of
// another size, an unterminated label or an icon type outside 0-29 logs one line and that
// registry loads empty; its entries are read all the same, so what follows stays in step.
#include "game/gui/map/ingamemap.h"

#include "engine/foundation/proptemplate.h"
#include "engine/foundation/serializer.h"

#include <SDL3/SDL_log.h>

#include <cstring>
#include <vector>

namespace {

bool LoadFailed(ISerializerStream& stream)
{
    return static_cast<IInputSerializerStream&>(stream).IsFailed();
}

bool RawOfSize(ISerializerStream& stream, void* data, unsigned size)
{
    stream.ExchangeRaw(stream.GetToken("Data"), data, size);
    auto& in = static_cast<IInputSerializerStream&>(stream);
    unsigned stored = 0;
    if (in.LastRawSize(stored) && stored != size)
        return false;
    return !in.IsFailed();
}

bool IconFits(const SIconBase& icon)
{
    return icon.m_eType >= 0 && icon.m_eType < MapIcon::kTypes;
}

bool TextFits(const SMapText& text)
{
    return std::memchr(text.m_szText, 0, sizeof text.m_szText) != nullptr;
}

// The largest entry a loaded table may say it has; its entries are still stepped over when
// they are not the registry's, so the stream stays in step for what follows.
constexpr int32_t kMaxEntrySize = 4096;

// One table: saved from records, or loaded into them; false (with why) when a load is rejected.
// A rejected table is still read to its end (every entry the stream says it holds), so the
// level control's own record after the map's part is read from its place.
template <class T>
bool ExchangeTable(ISerializerStream& stream, std::vector<T>& records, int32_t limit, bool (*fits)(const T&),
                   const char*& why)
{
    int32_t size = int32_t(sizeof(T));
    int32_t count = int32_t(records.size());
    if (stream.IsSaving()) {
        if (count > limit)
            count = limit;
        stream.Exchange("Size", size);
        stream.Exchange("Count", count);
        for (int32_t i = 0; i < count; ++i)
            stream.ExchangeRaw(stream.GetToken("Data"), &records[size_t(i)], sizeof(T));
        return true;
    }
    records.clear();
    stream.Exchange("Size", size);
    stream.Exchange("Count", count);
    if (LoadFailed(stream)) {
        why = "cut short";
        return false;
    }
    why = nullptr;
    if (size != int32_t(sizeof(T)))
        why = "an entry size the registry does not hold";
    else if (count > limit)
        why = "a count out of range";
    if (size <= 0 || size > kMaxEntrySize || count < 0) {
        // Nothing to step over by: the rest of the stream is not in step either way.
        if (!why)
            why = "a count out of range";
        return false;
    }
    std::vector<T> read;
    std::vector<unsigned char> scratch(static_cast<size_t>(size));
    for (int32_t i = 0; i < count && !LoadFailed(stream); ++i) {
        if (!RawOfSize(stream, scratch.data(), unsigned(size))) {
            if (!why)
                why = "a block of the wrong size";
            break;
        }
        if (why)
            continue;
        T entry;
        std::memcpy(&entry, scratch.data(), sizeof(T));
        if (!fits(entry)) {
            why = "an entry out of range";
            continue;
        }
        read.push_back(entry);
    }
    if (!why && LoadFailed(stream))
        why = "cut short";
    if (why)
        return false;
    records.swap(read);
    return true;
}

}  // namespace

void CIngameMap::LoadSaveSelfOnly(ISerializerStream& stream, bool saving)
{
    // Icons are kept as the callers' 24-byte instances and exchanged as 20-byte registry entries.
    std::vector<SIconBase> icons;
    if (saving)
        for (const SIconInstance& i : m_Icons) {
            SIconBase b;
            b.m_rGeom = i.m_rGeom;
            b.m_bVisible = i.m_bVisible;
            std::memcpy(b.m_aPad, i.m_aPad, sizeof b.m_aPad);
            b.m_eType = i.m_eType;
            icons.push_back(b);
        }
    // Each table is judged on its own: a rejected one loads empty, the other and the current
    // group still load.
    const char* why = nullptr;
    if (!ExchangeTable(stream, icons, kMaxIcons, IconFits, why) && !saving) {
        SDL_Log("map: saved icons rejected (%s); the map starts without icons", why);
        icons.clear();
    }
    if (!saving) {
        m_Icons.clear();
        for (const SIconBase& b : icons) {
            SIconInstance i;
            i.m_rGeom = b.m_rGeom;
            i.m_bVisible = b.m_bVisible;
            std::memcpy(i.m_aPad, b.m_aPad, sizeof i.m_aPad);
            i.m_eType = b.m_eType;
            m_Icons.push_back(i);
        }
    }
    if (!ExchangeTable(stream, m_Texts, kMaxTexts, TextFits, why) && !saving) {
        SDL_Log("map: saved labels rejected (%s); the map starts without labels", why);
        m_Texts.clear();
    }
    if (saving) {
        const SMapGroup* current = Current();
        RTP::SaveRef(stream, "rMapGroup", current ? static_cast<unsigned long>(current->m_rMapGroup) : 0);
        RTP::SaveRef(stream, "rWorldGroup", current ? static_cast<unsigned long>(current->m_rWorldGroup) : 0);
        return;
    }
    m_rLoadedMapGroup = RTP::LoadRef(stream, "rMapGroup");
    m_rLoadedWorldGroup = RTP::LoadRef(stream, "rWorldGroup");
    if (LoadFailed(stream)) {
        m_rLoadedMapGroup = m_rLoadedWorldGroup = 0;
        return;
    }
    if (m_rLoadedMapGroup && m_rLoadedWorldGroup) {
        InitZoomPanLimits();
        const int group = FindGroupIndex(m_rLoadedMapGroup, m_rLoadedWorldGroup);
        if (group >= 0) {
            m_iCurrent = group;
            m_bLegend = false;
            m_rLoadedMapGroup = m_rLoadedWorldGroup = 0;
        }
    }
}
