// The M03 level classes whose behaviour is still to come (each in its own file, in its least
// form): their table in class-list order, and their records filled from their bases at attach.
#include "scripts/missions/m03/m03module.h"

namespace M03 {

SMissionLeastForm* const g_apLeastForms[kM03LeastForms] = {
    &g_Baseworker,
    &g_Bodyguardclosetosecretary,
    &g_Bodyguardsleeping,
    &g_Carpenter,
    &g_Carpenter2,
    &g_Carpentershootingrats,
    &g_Choreographer,
    &g_Choreographerassistant,
    &g_Easterfightrats,
    &g_Easterpokerrats,
    &g_Easterwaitressrats,
    &g_Easterrat,
    &g_Cratemover,
    &g_Guardlighttech,
    &g_Guardstagedoor,
    &g_Lobbyphototourists,
    &g_Operaactorstage,
    &g_Operastaff,
    &g_Operatourguide,
    &g_Operatourist,
    &g_Operaworkerchanderler,
    &g_Operaworkerlighttech,
    &g_Painter,
    &g_Screamingciviliangirl,
    &g_Secretary,
    &g_Wardrobeguard,
};

void LeastFormsUse(SLibraryRecords&)
{
    // Their bases are the library's, filled before; each starts as its base does.
    for (SMissionLeastForm* form : g_apLeastForms) {
        MissionLeastUse(form);
        const _SCRIPTCREATOR* base = form->m_Class.m_pBase;
        if (base && base->m_pRootState && base->m_pRootState->m_pRun)
            form->m_RootRun = *base->m_pRootState->m_pRun;
    }
}

}  // namespace M03
