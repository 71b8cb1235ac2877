#!/usr/bin/env bash
# Installs the Debian packages that Mirravo32 needs and that are missing.
#   deps.sh run    what building and running the program needs
#   deps.sh test   that, plus what the tests, fuzzers and benchmarks need
set -euo pipefail

run_pkgs=(cmake ninja-build g++ pkg-config qt6-base-dev libqt6printsupport6 libpulse-dev
          fonts-dejavu-core qt6-qpa-plugins qt6-charts-dev libqt6opengl6-dev libgl-dev
          qt6-svg-dev)
test_pkgs=(clang libclang-rt-14-dev libbenchmark-dev xvfb x11-utils xdotool xclip x11-apps
           imagemagick openbox cups cups-client printer-driver-cups-pdf poppler-utils
           hyperfine pulseaudio pulseaudio-utils time python3 dpkg-dev file
           desktop-file-utils locales)

pkgs=("${run_pkgs[@]}")
[ "${1:-run}" = test ] && pkgs+=("${test_pkgs[@]}")

missing=()
for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
echo "Installing: ${missing[*]}"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
