/*
 * Logs the scene tree in separate walks, one for each kind of line: the objects, the inactive
 * ones, the drawn bones and the events. The walks share one cursor that RecurGetNext moves on, so
 * it has to be put back to the root's record before each walk. The text of the prefix selects the
 * variant: with "at end" in it the world positions, the inactive list and the bones are added,
 * otherwise only the tree and the events are logged.
 */
#include "engine/scene/objectdump.h"

#include "engine/actors/lnkobj.h"
#include "engine/actors/lnkobjrender.h"
#include "engine/animphys/bonemodifier.h"
#include "engine/foundation/envswitch.h"
#include "engine/foundation/shadowkernel.h"
#include "engine/scene/basegeom.h"
#include "engine/scene/enginedatabase.h"
#include "engine/scene/eventbase.h"
#include "engine/scene/geom.h"
#include "engine/scene/geomclassinfo.h"

#include <SDL3/SDL.h>

namespace {

// The drawn bones of a boned body, one line a bone: its matrix (rows stored z, y, x) and position.
void DumpDrawnBones(const ZBaseGeom* record)
{
    ZGEOM* object = record->m_pGeom;
    const ZLNKOBJ* body = object && object->IsA<ZLNKOBJ>() ? static_cast<ZLNKOBJ*>(object) : nullptr;
    const ZBoneModifyBase* modifier = LnkObjBoneModifier(body);
    const ZBone* bones = modifier ? modifier->GetDrawBones(body) : nullptr;
    // Null bones end the loop before its first pass, so a record without drawn bones logs nothing.
    for (int b = 0; bones && b < modifier->m_iBoneCount; ++b) {
        const float* m = bones[b].m_Mat;
        const float* p = bones[b].m_Pos;
        SDL_Log("bones at end: %s %d %g %g %g %g %g %g %g %g %g at %g %g %g", record->DisplayName(), b, double(m[0]),
                double(m[1]), double(m[2]), double(m[3]), double(m[4]), double(m[5]), double(m[6]), double(m[7]),
                double(m[8]), double(p[0]), double(p[1]), double(p[2]));
    }
}

}  // namespace

void DumpSceneObjects(const ZEngineDataBase& database, const char* prefix)
{
    if (!EnvSwitchOn("KELVANE_DUMP_OBJECTS") || !database.m_pRoot)
        return;
    ZGEOM* root = database.m_pRoot;
    // The prefix doubles as the mode switch, so rewording it in a caller can change what is
    // logged.
    const bool atEnd = SDL_strstr(prefix, "at end") != nullptr;
    const ZBaseGeom* cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        int depth = 0;
        // The limit of 64 bounds the climb even if the parent links formed a loop. A depth of 3
        // indents the name by 6 spaces.
        for (const ZBaseGeom* p = record->m_pParent; p && depth < 64; p = p->m_pParent)
            ++depth;
        float position[3] = {};
        record->GetPos(position);
        const ZGEOMCLASSINFO* info = record->m_pGeom ? record->m_pGeom->GetOldClassInfo() : nullptr;
        if (!atEnd) {
            SDL_Log("%s%*s%s %s (%g, %g, %g)", prefix, 2 * depth, "", record->DisplayName(),
                    info && info->m_pName ? info->m_pName : "-", double(position[0]), double(position[1]),
                    double(position[2]));
            continue;
        }
        float world[3] = {};
        record->GetRootPoint(world);
        SDL_Log("%s%*s%s %s (%g, %g, %g) world (%g, %g, %g)", prefix, 2 * depth, "", record->DisplayName(),
                info && info->m_pName ? info->m_pName : "-", double(position[0]), double(position[1]),
                double(position[2]), double(world[0]), double(world[1]), double(world[2]));
    }
    // At the end, the inactive objects on one line (nothing for none).
    if (atEnd) {
        char line[1024];
        int used = 0;
        cursor = root->m_pBaseGeom;
        for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
            if (!(record->GetControl() & ZBaseGeom::kControlInactive))
                continue;
            const int room = int(sizeof line) - used;
            const int wrote = SDL_snprintf(line + used, size_t(room), " %s", record->DisplayName());
            // SDL_snprintf returns the length the whole text needed, so a result of at least room
            // means the name was cut. With used at 1020 and room 4, " Door" needs 5: " Do" is
            // kept, used becomes 1023 and the walk ends with a line that is still terminated.
            if (wrote < 0 || wrote >= room) {
                used = int(sizeof line) - 1;
                break;
            }
            used += wrote;
        }
        if (used > 0)
            SDL_Log("objects inactive at end:%s", line);
    }
    // At the end, the drawn bones of the boned bodies.
    cursor = root->m_pBaseGeom;
    // The mode is tested in the loop condition, so a listing after a load skips this walk
    // entirely.
    for (const ZBaseGeom* record = cursor; atEnd && record; record = root->RecurGetNext(&cursor))
        DumpDrawnBones(record);
    // Then the events of each object that has any, one line an object.
    cursor = root->m_pBaseGeom;
    for (const ZBaseGeom* record = cursor; record; record = root->RecurGetNext(&cursor)) {
        if (!record->m_pGeom)
            continue;
        ZEventBase* events[64];
        unsigned count = record->m_pGeom->CollectEvents(events, 64);
        if (count == 0)
            continue;
        char line[512];
        int used = SDL_snprintf(line, sizeof line, "object events%s: %s", atEnd ? " at end" : "", record->DisplayName());
        // After a cut name used can exceed the buffer, since the needed length is added. Testing
        // it before each append keeps the remaining size from wrapping round to a huge unsigned
        // value.
        for (unsigned i = 0; i < count && used > 0 && used < static_cast<int>(sizeof line); ++i) {
            const char* name = events[i]->EventName();
            used += SDL_snprintf(line + used, sizeof line - static_cast<size_t>(used), " %s", name ? name : "-");
        }
        SDL_Log("%s", line);
    }
}
