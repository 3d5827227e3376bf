// The M11 level classes whose behaviour is still to come (each in its own file, in its least
// form): their table in class-list order, and their records filled from their bases at attach,
// bases before the classes derived from them.
#include "scripts/missions/m11/m11module.h"

namespace M11 {

SMissionLeastForm* const g_apLeastForms[kM11LeastForms] = {
    &g_Barfingguy,
    &g_Bargirl,
    &g_Bartenderassassin,
    &g_Bartenderdualcontroller,
    &g_Baseguard,
    &g_Baseguest,
    &g_Entranceguard,
    &g_Cameraguard,
    &g_Chef,
    &g_Cuddlingguest,
    &g_Dancingguest,
    &g_Drinkingguest,
    &g_Friskguard,
    &g_Friskguardvip,
    &g_Guardbartenderassasin,
    &g_Guystrikingout,
    &g_Lapdance,
    &g_Limo,
    &g_Partyarranger,
    &g_Partygirlassassin,
    &g_Receptionofficeguard,
    &g_Shark,
    &g_Sleepingcook,
    &g_Topfloorbartender,
    &g_Waiter,
    &g_Waitress,
    &g_UseHellbarguest,
    &g_UseHeavenbarguest,
};

void LeastFormsUse(SLibraryRecords&)
{
    // The bar girl comes before the guest base in the list: the base is filled first.
    MissionLeastUse(&g_Baseguest);
    for (SMissionLeastForm* form : g_apLeastForms)
        MissionLeastUse(form);
}

}  // namespace M11
