#!/usr/bin/env python3
"""Writes the hand-made quick save tests/replays/extreme_map.vsf starts from: the largest map
the loader accepts (46080 x 46080, the largest multiple of 384 whose tile product still fits a
32-bit integer) with every list full to its capacity and values at the edges of what the loader
takes. Standard library only.

    python3 tools/replay/extreme_save.py tests/replays/extreme_map.vsf

The record, as saves/saved_game_format.h lays it out: little-endian 32-bit words, the map's
sides, the player's hit points, position and walk target, then the rough patches, the trees
and the enemies, each list a count and its records; the file is the record's length as a
4-byte little-endian word and the record as one zlib stream at level 9.

What it holds:
- the player in the map's bottom-right corner with the largest hit points a word holds,
  standing (target -1, -1);
- 1000 rough patches and 1000 trees: two at the far corners of the slack the loader allows
  (1024 px beyond the map), 600 on a grid over the whole map and the rest strewn round the
  player, every pattern 0 .. 15;
- 200 enemies: twenty round the player (on the screen and just off it) with hit points of
  one shot, many shots, the largest word and none (dead), four at the map's corners and the
  slack's, and the rest over the whole map walking to targets at the slack's edges; some
  angles lie far outside 0 .. 359.
"""

import struct
import sys
import zlib

SIDE = 46080
SLACK = 1024
INT_MAX = 2**31 - 1
INT_MIN = -2**31
PLAYER = (SIDE - 250, SIDE - 180)


class Lcg:
    """A small generator of our own, so the file comes out the same on every run."""

    def __init__(self, seed):
        self.state = seed

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) % 2**64
        return (self.state >> 33) % n


def map_objects(depth, rng):
    out = [(-SLACK, -SLACK), (SIDE + SLACK, SIDE + SLACK)]
    for i in range(25):
        for j in range(24):
            out.append((i * SIDE // 25 + 37, j * SIDE // 24 + 53))
    # Round the player, but never on the spot where he stands.
    while len(out) < 1000:
        x = SIDE - 6000 + rng.below(6000)
        y = SIDE - 6000 + rng.below(6000)
        if abs(x + 45 - PLAYER[0]) < 120 and abs(y + 30 - PLAYER[1]) < 120:
            continue
        out.append((x, y))
    return [(x, y, depth, n % 16) for n, (x, y) in enumerate(out)]


def enemies(rng):
    out = []
    hit_points = [1, 251, 1000, INT_MAX, 0]
    for n in range(20):
        x = PLAYER[0] - 700 + rng.below(900)
        y = PLAYER[1] - 600 + rng.below(750)
        out.append((hit_points[n % 5], x, y, -1, -1, rng.below(360), rng.below(360)))
    out.append((1000, 0, 0, -SLACK, -SLACK, INT_MIN, INT_MAX))
    out.append((1000, SIDE + SLACK, SIDE + SLACK, SIDE + SLACK, SIDE + SLACK, 720, -360))
    out.append((1000, SIDE + SLACK, 0, SIDE + SLACK, -SLACK, INT_MAX, INT_MIN))
    out.append((1000, 0, SIDE + SLACK, -SLACK, SIDE + SLACK, -1, 359))
    while len(out) < 200:
        n = len(out)
        x = 500 + (n % 14) * 3200
        y = 500 + (n // 14) * 3200
        target = (-SLACK if n % 2 else SIDE + SLACK, -SLACK if n % 3 else SIDE + SLACK)
        out.append((1000, x, y, target[0], target[1], n * 7 % 360, n * 11 % 360))
    return out


def record():
    rng = Lcg(20260117)
    words = [SIDE, SIDE, INT_MAX, PLAYER[0], PLAYER[1], -1, -1]
    for objects in (map_objects(4, rng), map_objects(24, rng)):
        words.append(len(objects))
        for o in objects:
            words.extend(o)
    foes = enemies(rng)
    words.append(len(foes))
    for e in foes:
        words.extend(e)
    return struct.pack("<%di" % len(words), *words)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: extreme_save.py OUT.vsf")
    plain = record()
    with open(sys.argv[1], "wb") as out:
        out.write(struct.pack("<I", len(plain)) + zlib.compress(plain, 9))


if __name__ == "__main__":
    main()
