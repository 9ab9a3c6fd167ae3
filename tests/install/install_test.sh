#!/bin/sh
# Installs the build into a scratch prefix and checks what a user gets:
# the four programs answer --help and --version, the desktop entry is
# valid, names an icon that is installed and takes the recording types that
# the installed MIME package declares, which the MIME database reads; each
# program has a manual page that reads without warnings; then the Debian
# package depends on Debian's Qt and ALSA packages and holds the same files.
# A checking tool that is missing leaves its check out, or fails the test
# when CI is set. Usage: install_test.sh BUILD_DIR
set -eu
. "$(dirname "$0")/../missing_tool.sh"
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$scratch/usr" >/dev/null
programs="talvenor talvenor-convert talvenor-record talvenor-sim"
for program in $programs; do
  [ -x "$scratch/usr/bin/$program" ] || fail "$program is not installed"
  "$scratch/usr/bin/$program" --help >"$scratch/out" || fail "$program --help exits $?"
  grep -qi "usage" "$scratch/out" || fail "$program --help prints no usage"
  version=$("$scratch/usr/bin/$program" --version) || fail "$program --version exits $?"
  echo "$version" | grep -Eq "^$program [0-9]+\.[0-9]+\.[0-9]+$" || fail "$program --version prints '$version'"
  page="$scratch/usr/share/man/man1/$program.1"
  [ -f "$page" ] || fail "no manual page for $program"
  if command -v man >/dev/null; then
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$program.1: $warnings"
  else
    missing "man: $program.1 not read"
  fi
done

entry="$scratch/usr/share/applications/talvenor.desktop"
[ -f "$entry" ] || fail "no desktop entry"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "the desktop entry is not valid"
else
  missing "desktop-file-validate: entry not validated"
fi
icon=$(sed -n 's/^Icon=//p' "$entry")
[ -f "$scratch/usr/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "icon $icon is not installed"

mime="$scratch/usr/share/mime/packages/talvenor.xml"
[ -f "$mime" ] || fail "no MIME package"
declared=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$mime" | sort)
taken=$(sed -n 's/^MimeType=//p' "$entry" | tr ';' '\n' | sed '/^$/d' | sort)
[ -n "$declared" ] && [ "$taken" = "$declared" ] ||
  fail "the desktop entry takes '$taken', the MIME package declares '$declared'"
if command -v xmllint >/dev/null; then
  xmllint --noout "$mime" || fail "the MIME package is not well-formed XML"
else
  missing "xmllint: MIME package not checked as XML"
fi
if command -v update-mime-database >/dev/null; then
  # It says what it cannot read on stderr, and exits 0 all the same.
  errors=$(XDG_DATA_DIRS="$scratch/usr/share" update-mime-database "$scratch/usr/share/mime" 2>&1 >/dev/null)
  [ -z "$errors" ] || fail "update-mime-database: $errors"
  for glob in text/x-nmea:*.nme application/x-binr2:*.b2; do
    grep -qxF "50:$glob" "$scratch/usr/share/mime/globs2" || fail "the MIME database lacks $glob"
  done
else
  missing "update-mime-database: MIME package not read"
fi

if ! command -v dpkg-shlibdeps >/dev/null; then
  missing "dpkg-shlibdeps: no package made"
  exit 0
fi
(cd "$build" && cpack -G DEB -B "$scratch/package" >/dev/null) || fail "cpack -G DEB failed"
deb=$(ls "$scratch"/package/talvenor_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libasound2 qt6-qpa-plugins; do
  echo "$depends" | grep -Eq "(^|, )$package( |,|$)" || fail "the package does not depend on $package: $depends"
done
contents=$(dpkg-deb -c "$deb")
for file in /usr/bin/talvenor /usr/bin/talvenor-convert /usr/bin/talvenor-record /usr/bin/talvenor-sim \
            /usr/share/applications/talvenor.desktop /usr/share/mime/packages/talvenor.xml \
            /usr/share/man/man1/talvenor.1; do
  echo "$contents" | grep -q " \.$file$" || fail "the package lacks $file"
done
echo "installed and packaged: $depends"
