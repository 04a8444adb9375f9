#!/usr/bin/env bash
# install-deps.sh [package...]: installs the Debian packages the build needs (and the ones named),
# when they are missing, and a locale with a decimal comma for the tests that read files under one.
set -euo pipefail
packages=(cmake g++ make pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev libpng-dev liblcms2-dev
  g++-multilib locales python3 "$@")
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}"
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
