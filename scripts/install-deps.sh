#!/usr/bin/env bash
# Installs the Debian packages that lx needs to build, test and run; skips what is there.
set -euo pipefail
pakete=(
  build-essential cmake pkg-config git
  libsqlcipher-dev sqlcipher libssl-dev libxml2-dev nettle-dev
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev qt6-translations-l10n libqt6svg6
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-liberation2 fonts-dejavu-core xdg-utils
  strace
)
fehlend=()
for p in "${pakete[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || fehlend+=("$p")
done
[ ${#fehlend[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq >/dev/null
$sudo apt-get install -y -qq --no-install-recommends "${fehlend[@]}" >/dev/null
