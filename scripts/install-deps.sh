#!/usr/bin/env bash
# Installs the Debian packages Furrow builds, tests and runs with. Idempotent: asks apt
# only for what is missing. Uses sudo when not root.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libglm-dev libsqlite3-dev libcurl4-openssl-dev libstb-dev zlib1g-dev libturbojpeg0-dev
  libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev fonts-dejavu-core
  libgl-dev libgles-dev libegl-dev libgl1-mesa-dri
  xvfb xauth python3
  dpkg-dev desktop-file-utils appstream   # the package check: cpack's shlibdeps, validators
  clang libclang-rt-dev    # the sanitizer builds and libFuzzer
  lld                      # links the test programs four times faster
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then exit 0; fi
echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
