#!/usr/bin/env bash
# Installs every Debian package that building, testing and benchmarking Lumora needs.
# This is the only place in the project that names packages. It does nothing when they
# are all present; as a normal user it prints the one command to run as root.
set -euo pipefail

PACKAGES=(
  # tool chain
  build-essential cmake ninja-build ccache pkg-config
  # Qt stands in for the platform: widgets host the control tree, multimedia plays sound
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev libgl-dev
  # libraries the engines call
  zlib1g-dev libpolyclipping-dev libsndfile1-dev libzip-dev
  # the fuzz targets (libFuzzer and the sanitizers' run-time for clang)
  clang libclang-rt-14-dev
  # sound: MP3 decoding beside libsndfile (benchmark peer), the MP3 encoder tests make sounds with,
  # speech synthesis with the flite engine (English voices, no daemon)
  libmpg123-dev
  libmp3lame-dev lame
  # the built-in dictionaries: WordNet (English-English), espeak-ng (IPA and word sounds), SVG word pictures
  wordnet-base espeak-ng qt6-svg-dev
  qt6-speech-dev qt6-speech-flite-plugin
  # the speech module's CMake package asks for the QML integration package
  qt6-declarative-dev
  # the flite library itself: synthesis into our own sound layer when there is no output device
  flite1-dev
  # tests and benchmarks, and the peers benchmarks are measured against
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libmuparser-dev liblua5.4-dev
  # shipped font families with full Vietnamese coverage (bitmap fonts are built from them)
  fonts-dejavu-core fonts-dejavu-extra fonts-liberation2 fonts-noto-core
  # (fonts-dejavu-extra also carries DejaVu Math TeX Gyre, and fonts-noto-core Noto Sans
  # Math: the outlines of the equation editor's glyph table)
  # the built-in book of the reading module: the King James text and its reader program
  bible-kjv bible-kjv-text
  # running the window without a display, and closing it from the start-up test
  xvfb xauth python3-xlib
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "Lumora needs these packages; run as root:"
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
