// The console save system's product code lives with the save device.
#pragma once

#include "game/campaign/saves/savedevice.h"
