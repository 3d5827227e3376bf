#include "engine/scene/skipsavegroup.h"

unsigned ZSkipSaveGroup::m_Id = 0;
unsigned ZSkipSaveGroup::m_Mask = 0;
