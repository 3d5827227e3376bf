#include "scripts/library/civilian/civiliangender.h"

unsigned CivilianGender(const _ScriptState*)
{
    return 0;
}
