#!/usr/bin/env bash
# Installs the Debian packages Kelm needs to build and play; with --tests also those the tests,
# benchmarks and fuzzers need. Safe to run again.
#
#   bash tools/install-deps.sh [--tests]
set -euo pipefail
source "$(dirname "$0")/steps.sh"

# Building and playing.
packages=(
  # build tools; lld links faster than the system's linker, which is used where it is missing
  build-essential cmake ninja-build pkg-config lld
  # libraries
  liblua5.1-0-dev lua-socket-dev zlib1g-dev libpng-dev libjpeg62-turbo-dev
  libogg-dev libvorbis-dev libtheora-dev libyuv-dev libtinyxml-dev
  libfreetype-dev libfontconfig-dev libsdl2-dev libgl-dev lua-socket
  # Xlib: the window asks the X server where the pointer is
  libx11-dev
  # the demo game's font
  fonts-dejavu-core
  # OpenGL drawn in software where the machine has no driver of its own
  libgl1-mesa-dri
  # the X fonts SDL's own message box draws with: without them an error that ends the game
  # shows no box on an X server that has no others
  xfonts-base
)

# Tests, benchmarks and fuzzers.
test_packages=(
  # the fuzzers and the race check: clang and its sanitizer and libFuzzer runtimes, which clang
  # only recommends
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth lua5.1
  # fonts the text tests draw with
  fonts-wqy-microhei fonts-inconsolata
  # reads the X clipboard from outside the game in the clipboard check
  xclip
  # a person's pointer and keys through the X server (XTest), with and without a window manager;
  # fluxbox and xfwm4 frame, place and size windows each their own way, and xfwm4 composites
  # but keeps its settings behind a session bus; icewm keeps windows above others in layers of
  # its own, and i3 tiles them
  libxtst-dev xdotool openbox fluxbox xfwm4 dbus-daemon icewm i3-wm
  # real sounds for the audio tests and a reference decoder
  alsa-utils sound-theme-freedesktop libsdl2-tests vorbis-tools
  # a locale whose decimal mark is a comma, for the checks that numbers ignore the user's locale
  locales
)

tests=false
case "${1:-}" in
  "") ;;
  --tests) packages+=("${test_packages[@]}"); tests=true ;;
  *) echo "usage: bash tools/install-deps.sh [--tests]" >&2; exit 2 ;;
esac

# One query for all: a query a package costs seconds on every start of the player. dpkg-query
# exits 1 when it knows nothing of a name, which is what a package never installed is; the
# packages it does know are still listed, so its status says nothing here. A status's first
# word is what the user wants done with the package (install, hold, deinstall...), the last
# ones whether it is there: a package held at its version is installed all the same.
installed=" $({ dpkg-query -W -f='${Package}=${Status}\n' "${packages[@]}" 2>/dev/null || true; } |
  sed -n 's/=[a-z]* ok installed$//p' | tr '\n' ' ') "
missing=()
for p in "${packages[@]}"; do
  [[ "$installed" == *" $p "* ]] || missing+=("$p")
done
# The number tests set a German locale; Debian's locales package builds none by itself.
need_locale=false
if $tests && ! locale -a 2>/dev/null | grep -ixF 'de_DE.utf8' >/dev/null; then need_locale=true; fi
if [ ${#missing[@]} -eq 0 ] && ! $need_locale; then exit 0; fi

# Another program may be using the package system (the updates a desktop fetches after its
# first start, a software centre): wait for it, looking again every few seconds, up to this
# long at each step, rather than fail at once.
lock_wait=600
lock_look=5

# The device the kernel's lock table names a file's file system by, as MAJOR:MINOR: the mount
# table's, which is not always the one stat gives (btrfs gives each subvolume its own); else, where
# findmnt is missing or finds no mount for the file (a chroot whose root is not a mount point),
# stat's, which is that one on other file systems.
lock_device() # file
{
  local device
  if device=$(findmnt -n -r -o MAJ:MIN -T "$1" 2>/dev/null) && [ -n "$device" ]; then
    echo "$device"
    return
  fi
  device=$(stat -L -c %d "$1" 2>/dev/null) || return 1
  # As the C library splits the number.
  echo "$(( (device >> 8 & 0xfff) | (device >> 32 & 0xfffff000) )):$(( (device & 0xff) | (device >> 12 & 0xffffff00) ))"
}

# "NAME (process PID) holds FILE" for a lock of the package system that another program holds,
# of those named; nothing when they are free; fails when the kernel's lock table cannot be read
# (no lslocks, or no /proc in a chroot). A lock is judged by the file it is on, not by the path
# lslocks prints: that is the path as the holder sees it, and apt in a container (another mount
# namespace) locks a file of its own at the same path. The lock table names the file by its file
# system's device and its inode. lslocks runs as apt will, as root: a /proc that hides other
# users' processes hides their holders' names from a user.
apt_lock_holder() # lock files...
{
  local held lock device inode pid command i
  local names=() files=()
  for lock in "$@"; do
    # A lock file that is not there is held by no one.
    inode=$(stat -L -c %i "$lock" 2>/dev/null) || continue
    device=$(lock_device "$lock") || continue
    names+=("$lock")
    files+=("$device $inode")
  done
  [ ${#names[@]} -gt 0 ] || return 0
  held=$("${sudo[@]}" lslocks -n -r -o MAJ:MIN,INODE,PID,COMMAND 2>/dev/null) || return 1
  while read -r device inode pid command; do
    for i in "${!names[@]}"; do
      if [ "$device $inode" = "${files[i]}" ]; then
        echo "$command (process $pid) holds ${names[i]}"
        return
      fi
    done
  done <<< "$held"
}

# Where no one can look, apt's own wait is all there is: apt-get install waits for its lock as long
# as it is told, apt-get update is tried again (update_lists). Said once.
locks_unseen=false
say_locks_unseen()
{
  $locks_unseen && return
  locks_unseen=true
  echo "kelm: the package system's locks cannot be checked here (lslocks, of util-linux, is missing or cannot read the kernel's lock table): should another program be using it, apt waits up to $((lock_wait / 60)) minutes for it to finish" >&2
}

# One more look of a wait for another program to finish, the looks so far given: the first says
# what is waited for, the one at the end of the wait says so and ends the script; each but that
# sleeps until the next. Before the first and the last, what is shown is printed as it is.
look_again() # looks, first words, last words, shown
{
  local last=false
  [ $(($1 * lock_look)) -ge "$lock_wait" ] && last=true
  if [ "$1" -eq 0 ] || $last; then [ -z "${4:-}" ] || printf '%s\n' "$4" >&2; fi
  if [ "$1" -eq 0 ]; then
    echo "kelm: $2" >&2
  elif $last; then
    echo "kelm: $3" >&2
    exit 1
  fi
  sleep "$lock_look"
}

wait_for_apt() # lock files...
{
  local holder looks=0
  while true; do
    if ! holder=$(apt_lock_holder "$@"); then
      say_locks_unseen
      return
    fi
    [ -n "$holder" ] || return 0
    look_again "$looks" \
      "another program is using the package system: $holder; waiting up to $((lock_wait / 60)) minutes for it to finish" \
      "the package system is still in use after $((lock_wait / 60)) minutes: $holder; run this again once it has finished"
    looks=$((looks + 1))
  done
}

# apt-get update does not wait for its lock as apt-get install does: while it fails on that lock
# (taken after the look before it, or where no one could look), it is tried again as often and as
# long as the look would. Its errors name the lock's file in every language. Fails when it fails
# otherwise.
update_lists()
{
  local errors looks=0
  while true; do
    # Its errors are kept to be read, and shown as they are.
    if { errors=$("${sudo[@]}" apt-get update 2>&1 >&3 3>&-); } 3>&1; then
      [ -z "$errors" ] || printf '%s\n' "$errors" >&2
      return 0
    fi
    if [[ "$errors" != *"/var/lib/apt/lists/lock"* ]]; then
      printf '%s\n' "$errors" >&2
      return 1
    fi
    look_again "$looks" \
      "another program is using the package lists; waiting up to $((lock_wait / 60)) minutes for it to finish" \
      "the package lists are still in use after $((lock_wait / 60)) minutes; run this again once the other program has finished" \
      "$errors"
    looks=$((looks + 1))
  done
}

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    [ ${#missing[@]} -eq 0 ] || echo "kelm: these packages are missing: ${missing[*]}" >&2
    if $need_locale; then echo "kelm: the tests need the de_DE.UTF-8 locale, which is not built" >&2; fi
    echo "kelm: setting this up needs root, and this machine has no sudo: run this command as root" >&2
    exit 1
  fi
  sudo=(sudo)
fi
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  step "updating the package lists (apt-get update)"
  wait_for_apt /var/lib/apt/lists/lock
  # A list that cannot be had (a source of the user's that is gone or unsigned) need not keep
  # the packages from installing from the others: only the install's failure ends the script.
  if ! update_lists; then
    echo "kelm: warning: some package lists could not be updated (see apt-get's messages above); installing from the lists at hand" >&2
  fi
  step "installing the missing packages: ${missing[*]}"
  wait_for_apt /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock
  # apt waits for its own lock too, should another program take it after the look above.
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout="$lock_wait" install -y --no-install-recommends "${missing[@]}"
fi
if $need_locale; then
  step "building the de_DE.UTF-8 locale (localedef)"
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
