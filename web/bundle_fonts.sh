#!/usr/bin/env bash
# Copies the fonts the game asks for by name into a folder for the browser, which has no
# fontconfig, with the table the browser build's font lookup reads (faces.txt: one line
# "name<TAB>file<TAB>index" a face, and one with an empty name for every other name). Each name
# gets the face this machine's fontconfig gives it, as the Linux game would.
# Usage: bundle_fonts.sh OUTPUT_FOLDER NAME...
set -euo pipefail
out="$1"
shift
mkdir -p "$out"
table="$(mktemp)"
trap 'rm -f "$table"' EXIT
# The empty name first: what fontconfig gives for no name at all.
for name in "" "$@"; do
  IFS=$'\t' read -r file index < <(fc-match --format '%{file}\t%{index}\n' "$name")
  [ -f "$file" ] || { echo "bundle_fonts.sh: fontconfig names no font file for \"$name\"" >&2; exit 1; }
  base="$(basename "$file")"
  cp "$file" "$out/$base"
  printf '%s\t%s\t%s\n' "$name" "$base" "${index:-0}" >>"$table"
done
chmod 644 "$table"
mv "$table" "$out/faces.txt"
trap - EXIT
