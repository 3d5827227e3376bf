// The system object for tests lives with the shared test helpers.
#pragma once

#include "tests/support/testsysinterface.h"
