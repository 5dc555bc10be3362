#!/usr/bin/env bash
# Installs the Debian packages the build, the app and the tests need, when any is missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libgl-dev
    pybind11-dev python3-dev python3
    libbenchmark-dev
    libqt6svg6
    libyaml-dev
    xvfb xauth dbus dbus-daemon fonts-powerline
    librsvg2-bin desktop-file-utils appstream dpkg-dev file
)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
need_kubectl=0
command -v kubectl >/dev/null 2>&1 || need_kubectl=1

if [ "${1:-}" = "--list-missing" ]; then
    [ $need_kubectl -eq 1 ] && missing+=(kubectl)
    echo "${missing[*]}"
    exit 0
fi
if [ ${#missing[@]} -eq 0 ] && [ $need_kubectl -eq 0 ]; then
    exit 0
fi

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ $need_kubectl -eq 1 ]; then
    # The current kubectl where the package sources have it; Debian's old client otherwise.
    $sudo apt-get install -y -qq --no-install-recommends kubectl \
        || $sudo apt-get install -y -qq --no-install-recommends kubernetes-client
fi
command -v kubectl >/dev/null 2>&1 || { echo "kubectl could not be installed" >&2; exit 1; }
