#!/bin/sh
# Installs the ZORVEK terminal for the current user under ~/.local: the program and its data
# files in ~/.local/share/zorvek (its settings file is written there too), a launcher in
# ~/.local/bin, a desktop entry and an icon. Reports what it did on the terminal, or in a
# message window when started from the desktop.

disc=$(CDPATH='' cd -- "$(dirname -- "$0")" && pwd) || exit 1
title="ZORVEK-Win Setup"
. "$disc/report.sh" || exit 1

fail() {
    note "$1"
    note "ZORVEK-Win was not installed."
    say
    exit 1
}

# Desktop entry values: backslashes doubled; in Exec the path is quoted as well.
entry_string() {
    printf '%s' "$1" | sed 's/\\/\\\\/g'
}
entry_exec() {
    quoted=$(printf '%s' "$1" | sed -e 's/[\\"`$]/\\&/g' -e 's/%/%%/g')
    entry_string "\"$quoted\""
}

[ -n "${HOME:-}" ] || fail "HOME is not set, so there is no place to install to."
[ -f "$disc/zorvek" ] || fail "The program is missing from the disc: $disc/zorvek"

prefix=$HOME/.local
appdir=$prefix/share/zorvek
bindir=$prefix/bin
menudir=$prefix/share/applications
icondir=$prefix/share/icons/hicolor/scalable/apps

mkdir -p "$appdir" "$bindir" "$menudir" "$icondir" || fail "Cannot create the folders under $prefix."

# Copy, then rename over the old file, so a running copy of the program is not disturbed.
put() {
    if ! { cp -- "$1" "$2.new" && chmod "$3" "$2.new" && mv -f -- "$2.new" "$2"; }; then
        rm -f -- "$2.new"
        fail "Cannot copy $1 to $2."
    fi
    note "  $2"
}

note "Installed ZORVEK-Win:"
put "$disc/zorvek" "$appdir/zorvek" 755
for data in features.dat hotkeys.dat; do
    if [ -f "$disc/$data" ]; then
        put "$disc/$data" "$appdir/$data" 644
    else
        missing="$missing $data"
    fi
done
[ -f "$disc/zorvek.svg" ] && put "$disc/zorvek.svg" "$icondir/zorvek.svg" 644

# The terminal reads its data files from the current folder.
launcher() {
    cat <<'LAUNCHER'
#!/bin/sh
cd "$HOME/.local/share/zorvek" || exit 1
exec ./zorvek "$@"
LAUNCHER
}
if ! { launcher > "$bindir/zorvek.new" && chmod 755 "$bindir/zorvek.new" && mv -f "$bindir/zorvek.new" "$bindir/zorvek"; }; then
    fail "Cannot write the launcher $bindir/zorvek."
fi
note "  $bindir/zorvek"

desktop_entry() {
    cat <<ENTRY
[Desktop Entry]
Type=Application
Name=ZORVEK-Win
Comment=RTTY and ASCII radio terminal
Exec=$(entry_exec "$appdir/zorvek")
TryExec=$(entry_string "$appdir/zorvek")
Path=$(entry_string "$appdir")
Icon=zorvek
Terminal=false
Categories=Network;HamRadio;
ENTRY
}
if ! { desktop_entry > "$menudir/zorvek.desktop.new" && mv -f "$menudir/zorvek.desktop.new" "$menudir/zorvek.desktop"; }; then
    fail "Cannot write the desktop entry $menudir/zorvek.desktop."
fi
note "  $menudir/zorvek.desktop"

if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$menudir" >/dev/null 2>&1
fi

[ -n "${missing:-}" ] && note "Not on this disc, so not installed:$missing"
case ":${PATH:-}:" in
    *":$bindir:"*) note "Start it from the desktop menu (ZORVEK-Win) or with: zorvek" ;;
    *) note "Start it from the desktop menu (ZORVEK-Win) or with: $bindir/zorvek" ;;
esac
say
exit 0
