// Natives of the script class Coverlist: the scene's cover list (the "CoverList" routine, by its
// event REF) and its covers by index. A REF that is no cover list, or a record whose index names
// no cover, changes nothing; the rows that answer a cover record answer index -1 then (the rest
// of the record zero), the two that answer a position answer the position they were given.
// Also the level control's getter of the list.
#pragma once

#include "engine/foundation/reftypes.h"
#include "engine/foundation/zmathtypes.h"
#include "game/actors/tk3coverlist.h"

// The cover list's event REF kept in the game data; 0 when the level has no covers.
REF Silevelcontrol__Getcoverlist();

// Frees the record's cover and sets its index to -1; nothing for index -1.
void Coverlist__Releasecover(REF list, _sCover* cover);
// A record naming the best free cover for the actor against the position, not occupied.
_sCover Coverlist__Checkcoverfrompos(REF list, REF actor, ZVector3<float> threat, float radius,
                                     _eDirection direction);
// The same, and the actor occupies the cover found (against no threat).
_sCover Coverlist__Getbestcoverfrompos(REF list, REF actor, ZVector3<float> threat, float radius,
                                       _eDirection direction);
// The best free cover against the threat geom, occupied by the actor against it.
_sCover Coverlist__Getbestcover(REF list, REF actor, REF threat, float radius, _eDirection direction);
// Up to `capacity` indexes of free covers that suit the position within the radius.
int Coverlist__Getcoverindexesaroundpos(REF list, ZVector3<float> position, float radius, int capacity,
                                        int* indexes);
// A record naming the nearest column or corner within the distance, taken or not.
_sCover Coverlist__Getpisscover(REF list, REF actor, float distance);
void Coverlist__Getpissposdir(REF list, REF actor, _sCover* cover);
void Coverlist__Getcoverposdir(REF list, _sCover* cover);
void Coverlist__Getcoverposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat);
// The hiding position cover `index` gives against the position (the REF is not used).
ZVector3<float> Coverlist__Getcoverposition(REF list, int index, REF actor, ZVector3<float> threat);
// The flag is an 8-bit value.
void Coverlist__Getshootposdir(REF list, _sCover* cover, int flag);
void Coverlist__Getshootposdir_Pos(REF list, _sCover* cover, ZVector3<float> threat, int flag);
// A point on the way from `from` to `to` past the record's cover; `to` when there is none.
ZVector3<float> Coverlist__Getintermediateposition(REF list, const _sCover* cover, ZVector3<float> from,
                                                   ZVector3<float> to, float step);
