/*
 * Checks that a script instance is a civilian with variables before reading its gender from them.
 */
#include "scripts/library/civilian/civiliangender.h"

#include "scripts/library/civilian/civilian.h"

unsigned CivilianGender(const _ScriptState* civilian)
{
    if (!civilian || !civilian->m_pInstanceVars || !CvIsCivilian(civilian))
        return 0;
    return reinterpret_cast<const SCivilianVars*>(civilian->m_pInstanceVars)->m_lGender;
}
