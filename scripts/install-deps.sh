#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the demo need. Safe to run again:
# packages already present are skipped.
set -euo pipefail

pkgs=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools
  qt6-svg-dev qt6-image-formats-plugins qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-httpserver-dev
  libqt6svgwidgets6 libqt6opengl6-dev qt6-l10n-tools qt6-translations-l10n qt6-websockets-dev
  qcoro-qt6-dev
  libssl-dev zlib1g-dev libpq-dev
  libxlsxwriter-dev python3-openpyxl
  postgresql-15 postgresql-contrib
  libbenchmark-dev clang libclang-rt-14-dev lld libcpp-httplib-dev libboost-dev wrk
  xvfb xauth x11-utils imagemagick fonts-noto-cjk fonts-noto-color-emoji valgrind poppler-utils
  curl
  lintian desktop-file-utils appstream g++-mingw-w64-x86-64-posix
)

missing=()
for p in "${pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# Node.js and npm may come from outside Debian (the distro npm conflicts with such a nodejs)
if ! command -v npm >/dev/null 2>&1; then missing+=(nodejs npm); fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
