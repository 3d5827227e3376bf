// The M03 module's section: its library records (named by its least forms' records), its frame
// with its class list (in the level's own order) and its patch rows (the level control's exit and
// singer rows among them), and its entry, which uses its own classes.
#include "scripts/missions/m03/m03characters.h"
#include "scripts/missions/m03/m03module.h"

#include "engine/script/scriptpatches.h"

namespace M03 {

// Lays out the tables through which the engine sees this level module and names the routines that
// fill them in. The class list draws on three sources: the module's own copy of the library, the
// level classes with records of their own, and the least forms reached through a pointer table.
// These tables hold addresses only, so a record may still be incomplete when it is listed. The Use
// functions handed to the entry at the end complete the level's records from the library copy. The
// patch rows point into the same records, so class list, patch rows and entry have to agree.
KVN_LIBRARY_RECORDS(M03, g_Library);

namespace {

KVN_SCRIPT_RUNTIME(M03);
// Enumerator and table position must match: kM03Carpenter is 3 and so takes the fourth pointer of
// g_apLeastForms. An enumerator added without its record at the same place makes the list name
// wrong classes, and the compiler does not notice.
#define KVN_M03_LEAST_(i) &g_apLeastForms[i]->m_Class
#define KVN_M03_USE_(i) &g_Library.m_Useable.m_aClasses[i].m_Class
// This order is not that of EM03LeastForm, because classes with their own records stand between
// the least forms: g_Levelcontrol, for one, comes between kM03Guardstagedoor and
// kM03Lobbyphototourists. Two level controls are listed, the level's own and, further down, the
// library's.
KVN_MISSION_FRAME_TABLES(M03, kClasses,
                         &g_Library.m_Baseboid.m_Class,
                         &g_Library.m_Bird.m_Class,
                         &g_Library.m_Rat.m_Class,
                         KVN_M03_USE_(kUseConsumeobject),
                         KVN_M03_USE_(kUseLookaround),
                         KVN_M03_USE_(kUseObject),
                         KVN_M03_USE_(kUsePiss),
                         KVN_M03_USE_(kUsePlayanim),
                         KVN_M03_USE_(kUsePlayanimPickup),
                         KVN_M03_USE_(kUsePlayoneliner),
                         KVN_M03_USE_(kUsePlayubanim),
                         KVN_M03_USE_(kUseSitdown),
                         KVN_M03_USE_(kUseSmoking),
                         KVN_M03_USE_(kUseWait),
                         KVN_M03_USE_(kUseWaypointnotify),
                         &g_Library.m_Radio.m_Class,
                         &g_Actormauser.m_Class,
                         KVN_M03_LEAST_(kM03Baseworker),
                         KVN_M03_LEAST_(kM03Bodyguardclosetosecretary),
                         KVN_M03_LEAST_(kM03Bodyguardsleeping),
                         KVN_M03_LEAST_(kM03Carpenter),
                         KVN_M03_LEAST_(kM03Carpenter2),
                         KVN_M03_LEAST_(kM03Carpentershootingrats),
                         KVN_M03_LEAST_(kM03Choreographer),
                         KVN_M03_LEAST_(kM03Choreographerassistant),
                         KVN_M03_LEAST_(kM03Easterfightrats),
                         KVN_M03_LEAST_(kM03Easterpokerrats),
                         KVN_M03_LEAST_(kM03Easterwaitressrats),
                         KVN_M03_LEAST_(kM03Easterrat),
                         KVN_M03_LEAST_(kM03Cratemover),
                         KVN_M03_LEAST_(kM03Guardlighttech),
                         KVN_M03_LEAST_(kM03Guardstagedoor),
                         &g_Levelcontrol.m_Class,
                         KVN_M03_LEAST_(kM03Lobbyphototourists),
                         KVN_M03_LEAST_(kM03Operaactorstage),
                         &g_Operasinger.m_Class,
                         KVN_M03_LEAST_(kM03Operastaff),
                         KVN_M03_LEAST_(kM03Operatourguide),
                         KVN_M03_LEAST_(kM03Operatourist),
                         KVN_M03_LEAST_(kM03Operaworkerchanderler),
                         KVN_M03_LEAST_(kM03Operaworkerlighttech),
                         KVN_M03_LEAST_(kM03Painter),
                         &g_Physics.m_Class,
                         KVN_M03_LEAST_(kM03Screamingciviliangirl),
                         KVN_M03_LEAST_(kM03Secretary),
                         &g_Stagecontroller.m_Class,
                         &g_Stagecontrollerdeaf.m_Class,
                         KVN_M03_LEAST_(kM03Wardrobeguard),
                         &g_Library.m_Levelcontrol.m_Class,
                         &g_Library.m_Perceptionconverter.m_Class,
                         &g_Library.m_Basefunc.m_Class,
                         &g_Library.m_Car.m_Class,
                         &g_Library.m_Human.m_Class,
                         &g_Library.m_Civilian.m_Class,
                         &g_Library.m_Armed.m_Class,
                         &g_Library.m_Guard.m_Class);
#undef KVN_M03_USE_
#undef KVN_M03_LEAST_
// The rows every module carries: the perception converter's and this level's control apply here;
// the other levels' three name the placeholder.
KVN_SCRIPT_PATCHES(M03, &g_Library.m_Perceptionconverter.m_Class, &Alllevels_Perceptionconverter_ProcessMessage,
                   &KelvaneScriptAbsent, static_cast<_FUNCTIONCONTROLLER*>(nullptr), &KelvaneScriptAbsent,
                   static_cast<ScriptMessageHandler>(nullptr), static_cast<_STATECONTROLLER*>(nullptr),
                   &g_Levelcontrol.m_Class, &LevelcontrolMessages, &KelvaneScriptAbsent,
                   static_cast<ScriptFunction>(nullptr), static_cast<_FUNCTIONCONTROLLER*>(nullptr),
                   kLevelcontrolPatchVars);
KVN_MISSION_FRAME_END(kLibModM03, g_Library, kClasses);

}  // namespace

// A level class with its own records appears twice in this section, in the class list and here
// with its Use function, while the 26 least forms share LeastFormsUse. OperasingerUse copies the
// function pointers of the library's civilian as they are at that moment, so the library's table
// must be filled before it runs; later changes to it do not reach her.
KVN_MISSION_ENTRY(&LeastFormsUse, &ActormauserUse, &OperasingerUse, &LevelcontrolUse, &PhysicsUse, &StagecontrollerUse, &StagecontrollerdeafUse)

}  // namespace M03
