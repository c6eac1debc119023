/*
 * Defines one program-wide queue of sound events, empty at start.
 */
#include "game/sound_events.h"

TSoundEvents SoundEvents;
