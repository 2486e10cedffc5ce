#!/usr/bin/env bash
# Installs what a task needs (Debian packages), only when something is missing.
#
# Usage: scripts/setup.sh [viewer|fuzz|soak|all]   (all by default)
#   viewer  build and run the program
#   fuzz    build and run the core's fuzz target (clang)
#   soak    build and run the soak under its own Xvfb
#   all     everything above, the tests' window manager and clock faker, and the benchmarks
set -euo pipefail

viewer=(g++ cmake ninja-build pkg-config libglut-dev libgl-dev libgl1-mesa-dri)
fuzz=(clang libclang-rt-dev)
window_tests=(libgtest-dev xvfb xauth xfonts-base libx11-dev libxtst-dev)
desktop_tests=(openbox faketime)
benchmarks=(libbenchmark-dev)

case "${1:-all}" in
  viewer) packages=("${viewer[@]}") ;;
  fuzz) packages=("${viewer[@]}" "${fuzz[@]}") ;;
  soak) packages=("${viewer[@]}" "${window_tests[@]}") ;;
  all) packages=("${viewer[@]}" "${fuzz[@]}" "${window_tests[@]}" "${desktop_tests[@]}" "${benchmarks[@]}") ;;
  *)
    echo "usage: $0 [viewer|fuzz|soak|all]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
