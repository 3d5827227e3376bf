// The HIDEOUT module's section: its library records and its frame with its class list (in the
// level's own order), and its entry, which uses its own three classes.
#include "scripts/missions/hideout/hideoutmodule.h"

#include "scripts/missions/missionframe.h"

namespace Hideout {

namespace {

KVN_SCRIPT_RUNTIME(HIDEOUT);
KVN_LIBRARY_RECORDS(HIDEOUT, s_Library);
KVN_MISSION_FRAME(HIDEOUT, kLibModHideout, s_Library, kClasses, &s_Library.m_Baseboid.m_Class,
                  &s_Library.m_Bird.m_Class, &s_Library.m_Rat.m_Class, &g_Levelcontrol.m_Class, &g_Canary.m_Class,
                  &g_Happyrat.m_Class, &s_Library.m_Levelcontrol.m_Class, &s_Library.m_Perceptionconverter.m_Class,
                  &s_Library.m_Basefunc.m_Class, &s_Library.m_Car.m_Class, &s_Library.m_Human.m_Class,
                  &s_Library.m_Civilian.m_Class, &s_Library.m_Armed.m_Class, &s_Library.m_Guard.m_Class);

}  // namespace

KVN_MISSION_ENTRY(&LevelcontrolUse, &CanaryUse, &HappyratUse)

}  // namespace Hideout
