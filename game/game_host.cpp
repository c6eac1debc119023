/*
 * Defines the one global host, whose hooks start out empty.
 */
#include "game/game_host.h"

TGameHost GameHost;
