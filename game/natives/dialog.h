// Natives of the script class Dialog: two-actor conversations through the level's dialogue
// control, the player's dialogue camera, and the next line an actor says from the scene's locale
// resources. Without a dialogue control (or a player camera) the rows do nothing and answer 0.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"

void Dialog__Startdialog(REF speaker, REF listener, const char* prefix, const char* suffix1, const char* suffix2);
void Dialog__Startonelinerdialog(REF speaker, REF listener, const char* name);
void Dialog__Startonelinerdialognoturn(REF speaker, REF listener, const char* name);
void Dialog__Pushdialogcamera(REF a, REF b);
void Dialog__Popdialogcamera();
void Dialog__Startdialogex(REF speaker, REF listener, const char* prefix, const char* suffix1, const char* suffix2,
                           int firstLine, int turn1, int turn2, int gestures1, int gestures2);
int Dialog__Isplaying();
// Only the message id is kept; the control sends it, without data, when the dialogue stops.
void Dialog__Setnotifytarget(REF target, unsigned short id, void* payload);
void Dialog__Stopdialog();
// prefix + number ("%.2d") + suffix: 0 when no resource has that name (or it is longer than a
// line name may be); else 1, the actor saying it when there is sound and the resource has one.
int Dialog__Actorplaynextdialog(REF actor, const char* prefix, int number, const char* suffix);
void Dialog__Setdialogskipable(int on);
void Dialog__Settkposbeforedialog(ZVector3<float> position);
