#!/usr/bin/env bash
# Installs everything the engine needs to build, run and be tested, from Debian's packages.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  # tool chain
  build-essential cmake pkg-config
  # scripting: Lua 5.1 and the tolua++ runtime with its generator
  liblua5.1-0-dev lua5.1 libtolua++5.1-dev
  # widget library with its SDL and OpenGL back ends
  libguichan-dev libguichan-sdl-0.8.1-1v5 libguichan-opengl-0.8.1-1v5
  # SDL 1.2 (the real 1.2.15, not the compatibility library) and SDL_image
  libsdl1.2-dev libsdl-image1.2-dev
  # OpenGL
  libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  # Qt 6 widgets for the host window
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins
  # files, images, sound and movies
  zlib1g-dev libpng-dev libogg-dev libvorbis-dev libtheora-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # headless runs of a real window and OpenGL
  xvfb xauth x11-utils mesa-utils
  # input events into the real window of the end-to-end tests
  xdotool
  # the fuzz build: clang with libFuzzer and the sanitizers' run-time libraries
  clang libclang-rt-dev
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  SUDO="sudo"
fi

export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y "${packages[@]}"
