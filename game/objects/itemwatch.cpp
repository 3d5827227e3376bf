/*
 * Walks the watcher list in order, passes over refs that no longer resolve and hands each
 * remaining geom's script a fresh record, so that nothing a script writes into it reaches the next
 * one.
 */
#include "game/objects/itemwatch.h"

#include "engine/foundation/proptemplate.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomproperty.h"
#include "engine/script/scriptc.h"

namespace {

const ZRoutineRegistration<ZItemWatch> s_Registration("ZItem_ItemWatch", "ItemWatch", "ZItem", 16);

const RTP::ZPropertyBase s_WatchWatchers = {nullptr, nullptr, RTP::kSceneStream | RTP::kSaveStream,
                                            RTP::kMember<&ZItemWatch::m_Watchers>};

}  // namespace

const RTP::ZPropertyInfo ZItemWatch::Info = {&s_WatchWatchers, &ZBaseConRout::Info, "ZItemWatch"};

void ZItemWatch::Tell(uint32_t event)
{
    if (!m_pGeom)
        return;
    const unsigned long item = m_pGeom->GetRef();
    for (int i = 0; i < m_Watchers.Count(); ++i) {
        ZGEOM* watcher = ZGEOM::RefToPtr(static_cast<unsigned long>(m_Watchers.GetRefNr(i)));
        if (!watcher)
            continue;
        SItemWatch record{item, event};
        ScriptSendCommand(watcher, kMsgItemWatch, &record);
        // The script just run may have removed the item; telling further watchers would then hand
        // them a dead ref.
        if (!m_pGeom || ZGEOM::RefToPtr(item) != m_pGeom)
            return;
    }
}
