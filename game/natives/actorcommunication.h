// Natives of the script class Actorcommunication: the level's relay (the "ActorCommunication"
// routine the game data keeps). Without a relay they do nothing; the box rows need no relay but
// a box REF that is not 0.
#pragma once

#include "engine/foundation/reftypes.h"

void Actorcommunication__Registerradiouser(REF actor, int channel);
void Actorcommunication__Sendradiomessage(REF sender, int channel, unsigned short id, void* payload);
void Actorcommunication__Sendradiomessagetoclosestn(REF sender, int channel, int count, unsigned short id,
                                                    void* payload);
// The summoned strength is dropped (without a relay the call would have answered the need).
void Actorcommunication__Sendradiomessagetoneedeforce(REF sender, int channel, float force, unsigned short id,
                                                      void* payload);
void Actorcommunication__Sendrangedmessage(REF sender, float range, unsigned short id, void* payload);
void Actorcommunication__Sendglobalevent(REF sender, unsigned short id, void* payload);
void Actorcommunication__Sendeventtoactorsinbox(REF box, unsigned short id, void* payload);
void Actorcommunication__Sendeventtoactorsinbox2(REF box, unsigned short id, void* payload);
