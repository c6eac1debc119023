/*
 * Defines the global world, whose blood slots are allocated during static initialisation, and
 * drawing pointers that start null.
 */
#include "game/world.h"


TWorld World;

TPDR_ZBuffer* DrawList = nullptr;
TAGFImage* GroundTexture = nullptr;
TAGFImage* RoughTexture = nullptr;
TAGFImage* TreeTexture = nullptr;
TAGFImage* ManTexture = nullptr;
TAGFImage* BloodTexture = nullptr;
TCanvFont* GameFont = nullptr;
