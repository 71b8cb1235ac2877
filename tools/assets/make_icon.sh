#!/bin/sh
# Render assets/mirravo32-128.png from assets/mirravo32.svg.
#   sh tools/assets/make_icon.sh
# Uses rsvg-convert (Debian package librsvg2-bin); ImageMagick's convert is
# only used to drop metadata so the PNG is the same on every run.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
svg="$root/assets/mirravo32.svg"
png="$root/assets/mirravo32-128.png"
tmp="$png.tmp.png"
rsvg-convert -w 128 -h 128 -o "$tmp" "$svg"
convert "$tmp" -strip -define png:exclude-chunks=date,time "PNG32:$png"
rm -f "$tmp"
echo "$png"
