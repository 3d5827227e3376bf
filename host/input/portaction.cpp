/*
 * Passes the reset on to the action manager, if one exists.
 */
#include "host/input/portaction.h"

#include "host/input/actionmanager.h"

void PortActionResetTimers()
{
    if (ZActionManager* manager = Action::instance)
        manager->ResetTimers();
}
