/*
 * Uses the campaign's notoriety once, in PostInit2, to pick a child index, then walks the group's
 * children and hides all but that one.
 */
#include "game/campaign/notorietypapers.h"

#include "engine/scene/baseconrout.h"
#include "engine/scene/zgroup.h"
#include "game/campaign/tk3gamedata.h"

namespace {

const ZRoutineRegistration<ZNotorietyPapers> s_PapersRegistration("ZGEOM_NotorietyPapers", "NotorietyPapers", "ZGEOM", 0);

}  // namespace

int ZNotorietyPapers::PaperFor(int notoriety)
{
    // 57 gives child 4 and 100 gives child 8; 7 gives -1, which matches no child and hides them
    // all.
    const int tens = notoriety < 0 ? 0 : notoriety / 10;
    return (tens > 9 ? 9 : tens) - 1;
}

void ZNotorietyPapers::PostInit2()
{
    auto* game = dynamic_cast<ZTK3GameData*>(g_pGameData);
    if (m_pGeom && m_pGeom->IsA<ZGROUP>() && game) {
        const int shown = PaperFor(game->m_LevelLinking.GetNotoriety());
        int index = 0;
        for (ZBaseGeom* child = static_cast<ZGROUP*>(m_pGeom)->m_pFirstChild; child; child = child->Next(), ++index)
            child->HideRecursive(index != shown);
    }
    Remove();
}
