// Environment switches (KELVANE_...). Each variable is read once, on first use, and the value
// is kept for the rest of the process. Main thread only.
#pragma once

// The variable's value, or null when it is not set.
const char* EnvSwitchValue(const char* name);
// True when the variable is set to anything but "", "0", "false", "off" or "no".
bool EnvSwitchOn(const char* name);
// The variable as a decimal integer, or `fallback` when it is unset or not a number.
long EnvSwitchInt(const char* name, long fallback);
// Forgets every cached value (tests that change the environment call this).
void EnvSwitchForget();
