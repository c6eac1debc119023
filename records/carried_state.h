// What a new map keeps of the world before it (TCarriedState), taken from a world, put back
// into one, written into a recording's header and checked when one is read.
#pragma once

#include <string>

#include "records/recording.h"
#include "records/recording_codec.h"

struct TWorld;

TCarriedState CarriedState(const TWorld& world);
void ApplyCarriedState(TWorld& world, const TCarriedState& carried);

void WriteCarriedState(TRecordBytes& out, const TCarriedState& carried);

// What no game could have carried (angles outside a turn, a speed that is not a number, points
// beyond any map), or empty: the rules index tables by these, so a forged value must never
// reach them.
std::string CarriedStateProblem(const TCarriedState& carried);
