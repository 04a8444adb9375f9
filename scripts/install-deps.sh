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
# hold the package manager's locks: the script waits for them, at most ten minutes, rather than
# failing at once. apt-get waits for dpkg's lock itself; the package lists' lock it refuses at once,
# so the update is tried again while that lock is held.
lock_wait=600
apt_options=(-o DPkg::Lock::Timeout=$lock_wait)
update_lists() {
  local deadline=$((SECONDS + lock_wait)) errors status
  errors=$(mktemp)
  while :; do
    status=0
    $sudo_cmd env LC_ALL=C apt-get "${apt_options[@]}" update -qq 2>"$errors" || status=$?
    if ((status == 0)) || ! grep -q "Could not get lock" "$errors" || ((SECONDS >= deadline)); then break; fi
    sleep 5
  done
  cat "$errors" >&2
  rm -f "$errors"
  return $status
}
if ((${#missing[@]} + ${#missing_lean[@]})); then
  echo "installing: ${missing[*]} ${missing_lean[*]}"
  update_lists
  if ((${#missing[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${apt_options[@]}" install -y -qq "${missing[@]}"
  fi
  if ((${#missing_lean[@]})); then
    DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing_lean[@]}"
  fi
fi
if ! locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8'; then
  echo "generating the locale de_DE.UTF-8"
  $sudo_cmd localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
