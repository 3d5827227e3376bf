// The action type of an action-menu or pickup-menu entry: what the entry does when chosen. Only
// the types that input's pad layout and prompts test have names here.
#pragma once

enum EActionType : int {
    eActionCancel = 1,
    eActionStrangle = 7,
    eActionPush = 9,
    eActionGeneric10 = 10,
    eActionDropItem = 12,
    eActionGeneric14 = 14,
    eActionChangeClothes = 17,
    eActionHumanShield = 19,
    eActionRelease = 20,
    eActionDragBody = 21,
    eActionDropBody = 26,
    eActionPlace = 35,
    eActionRetrieve = 37,
    eActionPlace2 = 41,
    eActionRetrieve2 = 42,
};
