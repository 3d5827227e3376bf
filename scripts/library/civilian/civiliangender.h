// The civilian class's gender (0 male, 1 female), as other library classes ask it of a
// civilian's script instance.
#pragma once

struct _ScriptState;

// The gender of the civilian whose root state this is; 0 for an instance that is not a
// civilian's or has no variables.
unsigned CivilianGender(const _ScriptState* civilian);
