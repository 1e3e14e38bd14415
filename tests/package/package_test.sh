#!/bin/sh
# Builds the Debian package, checks what it holds and what it asks for, unpacks it into a
# scratch root and runs the installed program from there (its libraries are the system's).
# Also assembles the distribution folder and checks its manual and reader installer.
# Usage: package_test.sh CMAKE BUILD_DIR DEB
set -u
cmake=$1 build=$2 deb=$3
root=$(mktemp -d) || exit 1
trap 'rm -rf "$root"' EXIT
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

rm -f "$deb"
"$cmake" --build "$build" --target package >"$root/build.log" 2>&1 || { cat "$root/build.log"; echo "FAIL: make package"; exit 1; }
[ -f "$deb" ] || { echo "FAIL: no package at $deb"; ls "$(dirname "$deb")"; exit 1; }

contents=$(dpkg-deb -c "$deb") || exit 1
for path in ./usr/bin/zorvek ./usr/lib/zorvek/Setup \
    ./usr/share/zorvek/features.dat ./usr/share/zorvek/hotkeys.dat \
    ./usr/share/doc/zorvek/ZORVEK-WIN.pdf ./usr/share/applications/zorvek.desktop \
    ./usr/share/icons/hicolor/scalable/apps/zorvek.svg ./usr/share/man/man1/zorvek.1.gz \
    ./usr/share/doc/zorvek/copyright ./usr/share/doc/zorvek/changelog.gz; do
    printf '%s\n' "$contents" | awk '{print $NF}' | grep -qx -- "$path" || fail "the package lacks $path"
done
printf '%s\n' "$contents" | grep -q -- '-rwxr-xr-x .* \./usr/bin/zorvek$' || fail "/usr/bin/zorvek is not executable"

# Debian's own checks: no errors (warnings are printed, not failed on).
if command -v lintian >/dev/null; then
    lintian --fail-on error "$deb" >"$root/lintian.log" 2>&1 || { cat "$root/lintian.log"; fail "lintian reports errors"; }
    cat "$root/lintian.log"
else
    fail "lintian is not installed (scripts/install-deps brings it)"
fi

# Dependencies come from the shared libraries the programs link.
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libqt6widgets6 libstdc++6; do
    printf '%s\n' "$depends" | grep -q "\\b$lib\\b" || fail "Depends lacks $lib: $depends"
done

dpkg-deb -x "$deb" "$root/fs" || exit 1
program=$root/fs/usr/bin/zorvek
# No run path into the build folder: the libraries must be found where the system keeps them.
if readelf -d "$program" | grep -Eq 'RPATH|RUNPATH'; then
    fail "the installed program carries a run path: $(readelf -d "$program" | grep -E 'RPATH|RUNPATH')"
fi
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LD_LIBRARY_PATH "$program" --version)
status=$?
[ $status -eq 0 ] || fail "--version from the scratch root ended with $status"
expected=$("$build/zorvek" --version)
[ "$version" = "$expected" ] || fail "--version says '$version', the build says '$expected'"
case $version in *"Version "*) ;; *) fail "--version printed '$version'" ;; esac
gzip -dc "$root/fs/usr/share/man/man1/zorvek.1.gz" | grep -q '^\.SH OPTIONS' || fail "the man page has no OPTIONS"
# The page's footer carries the date of the build, not a year written into its source.
man_date=$(gzip -dc "$root/fs/usr/share/man/man1/zorvek.1.gz" | head -1)
[ "$man_date" = "$(head -1 "$build/zorvek.1")" ] || fail "the man page's date is not the build's: $man_date"
printf '%s\n' "$man_date" | grep -Eq '^\.TH ZORVEK 1 "[0-9]{4}-[0-9]{2}-[0-9]{2}"' || fail "the man page has no date: $man_date"
grep -q '^License: GPL-3.0-or-later$' "$root/fs/usr/share/doc/zorvek/copyright" || fail "the copyright file names no licence"
grep -q '^Exec=zorvek$' "$root/fs/usr/share/applications/zorvek.desktop" || fail "the desktop entry does not start zorvek"

# Installed under a prefix it cannot write: the settings go to the user's configuration folder,
# which start-up creates. The program runs until it is ended.
mkdir "$root/home" "$root/cwd"
(cd "$root/cwd" && exec env -u DISPLAY -u WAYLAND_DISPLAY HOME="$root/home" XDG_CONFIG_HOME="$root/home/cfg" \
    QT_QPA_PLATFORM=offscreen "$program" >"$root/run.log" 2>&1) &
pid=$!
tries=0
while [ ! -d "$root/home/cfg/zorvek" ] && [ $tries -lt 100 ] && kill -0 $pid 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
done
kill $pid 2>/dev/null
wait $pid 2>/dev/null
# Even where the scratch bin/ is writable (as root), an installed program keeps settings per user.
[ -d "$root/home/cfg/zorvek" ] || fail "the installed program did not prepare \$XDG_CONFIG_HOME/zorvek ($(cat "$root/run.log"))"

# The distribution folder: the manual and the reader installer that Setup starts.
"$cmake" --build "$build" --target disc >"$root/disc.log" 2>&1 || { cat "$root/disc.log"; fail "make disc"; }
[ -x "$build/disc/ACR4/Acrobat.exe" ] || fail "the disc lacks ACR4/Acrobat.exe"
[ -s "$build/disc/MANUAL/ZORVEK-WIN.pdf" ] || fail "the disc lacks MANUAL/ZORVEK-WIN.pdf"
# The disc's installer finds the report helper it sources beside it and installs.
mkdir -p "$root/dischome"
(unset DISPLAY WAYLAND_DISPLAY; HOME="$root/dischome" sh "$build/disc/INSTALL/SETUP.EXE" >"$root/discinstall.log" 2>&1) ||
    fail "the disc's installer failed: $(cat "$root/discinstall.log")"
[ -x "$root/dischome/.local/share/zorvek/zorvek" ] || fail "the disc's installer installed no program"
[ -r "$build/disc/ACR4/report.sh" ] || fail "the disc lacks ACR4/report.sh, which the reader installer sources"

[ $failures -eq 0 ] && echo "package: $deb passed"
exit $((failures > 0))
