#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ python3
  g++-mingw-w64-x86-64-posix
  wine wine64
  xvfb fluxbox xdotool libx11-dev libxtst-dev xclip x11-utils
  fonts-wqy-zenhei
  # A Chinese face without Latin letters, as many desktops have: the notice
  # must still find a glyph for every character of the saved path.
  fonts-droid-fallback
  googletest libbenchmark-dev
  clang-16 lld-16  # the Windows tree's second compiler
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
