// The civilian class's gender (0 male, 1 female), as other library classes ask it of a
// civilian's script instance.
#pragma once

struct _ScriptState;

// The gender of the civilian whose root state this is. Does not read the civilian's variables
// yet: every civilian answers 0.
unsigned CivilianGender(const _ScriptState* civilian);
