/*
 * Passes script calls on to the level's actor relay, which does the registering and the sending.
 * Each function asks ZActorCommunication::Level() again, so no relay pointer is held between calls
 * and a level without one is handled on the spot. The REFs are cast to unsigned long, while
 * channels, message ids and payload pointers go through unchanged. Nothing is reported back to the
 * script.
 */
#include "game/natives/actorcommunication.h"

#include "game/actors/actorcommunication.h"

void Actorcommunication__Registerradiouser(REF actor, int channel)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->RegisterRadioUser(static_cast<unsigned long>(actor), channel);
}

void Actorcommunication__Sendradiomessage(REF sender, int channel, unsigned short id, void* payload)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->SendRadioMessage(static_cast<unsigned long>(sender), channel, id, payload);
}

void Actorcommunication__Sendradiomessagetoclosestn(REF sender, int channel, int count, unsigned short id,
                                                    void* payload)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->SendRadioMessageToClosestN(static_cast<unsigned long>(sender), channel, count, id, payload);
}

void Actorcommunication__Sendradiomessagetoneedeforce(REF sender, int channel, float force, unsigned short id,
                                                      void* payload)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->SendRadioMessageToNeededForce(static_cast<unsigned long>(sender), channel, force, id, payload);
}

void Actorcommunication__Sendrangedmessage(REF sender, float range, unsigned short id, void* payload)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->SendRangedMessage(static_cast<unsigned long>(sender), range, id, payload);
}

void Actorcommunication__Sendglobalevent(REF sender, unsigned short id, void* payload)
{
    if (ZActorCommunication* relay = ZActorCommunication::Level())
        relay->SendGlobalEvent(static_cast<unsigned long>(sender), id, payload);
}

void Actorcommunication__Sendeventtoactorsinbox(REF box, unsigned short id, void* payload)
{
    // The box REF is tested first, so for 0 the level is not even asked. The send is a static
    // member of the class: the relay has to exist for the event to go out, but its pointer is only
    // tested, not used.
    if (box && ZActorCommunication::Level())
        ZActorCommunication::SendEventToActorsInBox(static_cast<unsigned long>(box), id, payload);
}

void Actorcommunication__Sendeventtoactorsinbox2(REF box, unsigned short id, void* payload)
{
    if (box && ZActorCommunication::Level())
        ZActorCommunication::SendEventToActorsInBox2(static_cast<unsigned long>(box), id, payload);
}
