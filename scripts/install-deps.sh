#!/usr/bin/env bash
# install-deps.sh [package...]: installs the Debian packages the build needs (and the ones named),
# when they are missing, and a locale with a decimal comma for the tests that read files under one.
set -euo pipefail
packages=(cmake g++ make ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev libpng-dev liblcms2-dev
  g++-multilib locales python3 libusb-1.0-0-dev "$@")
# The tool's dialogs: Qt's widgets, its platform plugins (the tests show windows offscreen) and a font,
# without the desktop themes Qt recommends; the emulated USB printer of the libusb tests.
lean_packages=(qt6-base-dev qt6-qpa-plugins fonts-dejavu-core umockdev libumockdev-dev)
sudo_cmd=""
[ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
missing_of() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
  done
}
mapfile -t missing < <(missing_of "${packages[@]}")
mapfile -t missing_lean < <(missing_of "${lean_packages[@]}")
# Another install, or the daily update and upgrade a fresh machine runs for minutes after boot, may
# hold the package manager's locks. apt-get refuses a held lock at once; rather than fail, the script
# tries again every 5 s for at most ten minutes, and says once which lock it waits for and who holds
# it, as apt-get's refusal names them.
lock_wait=600
# The lock and its holder, from the errors of an apt-get that could not get it.
held_lock() {
  sed -n '/Could not get lock/{s/.*Could not get lock \([^ ]*[^ .]\)/\1/;s/\. It is held by /, held by /;s/ - .*//;s/\.$//;p;q;}'
}
# apt_get ARGUMENTS...: apt-get, tried again while another process holds a lock it needs.
apt_get() {
  local deadline=$((SECONDS + lock_wait)) errors status said=""
  errors=$(mktemp)
  while :; do
    status=0
    $sudo_cmd env LC_ALL=C DEBIAN_FRONTEND=noninteractive apt-get "$@" 2>"$errors" || status=$?
    if ((status == 0)) || ! grep -q "Could not get lock" "$errors" || ((SECONDS >= deadline)); then break; fi
    if [ -z "$said" ]; then
      echo "waiting for the package manager's lock $(held_lock <"$errors"), at most $((lock_wait / 60)) minutes"
      said=1
    fi
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
  return $status
}
if ((${#missing[@]} + ${#missing_lean[@]})); then
  echo "installing: ${missing[*]} ${missing_lean[*]}"
  apt_get update -qq
  if ((${#missing[@]})); then
    apt_get install -y -qq "${missing[@]}"
  fi
  if ((${#missing_lean[@]})); then
    apt_get install -y -qq --no-install-recommends "${missing_lean[@]}"
  fi
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
