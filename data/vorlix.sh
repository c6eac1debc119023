#!/bin/sh
# Starts Vorlix from its own folder under lib/games, found relative to this launcher so that
# the same file works wherever the game is installed. Arguments go to the game.
here=$(dirname "$(readlink -f "$0")")
exec "$here/../lib/games/vorlix/vorlix" "$@"
