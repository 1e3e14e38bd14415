#!/bin/sh
# Installs a PDF reader so that the operator's manual can be read: started by the disc menu
# when no program opens PDF files. Installs the document viewer evince with the system's
# package tool; administrator rights are asked for with the system's own prompt (pkexec).
# Says what it did, or why it could not and the command that would do it, on the terminal,
# or in a message window when started from the desktop.

package=evince
# Its own folder, by the shell alone: nothing but the package tools may be on PATH.
case $0 in
    */*) here=${0%/*} ;;
    *) here=. ;;
esac
title="Install a PDF reader"
. "$here/report.sh" || exit 1

finish() {
    say
    exit "$1"
}

# A reader may be there without being the default for PDF files; installing another would
# not help then.
for reader in evince okular atril xreader qpdfview mupdf zathura xpdf; do
    if found=$(command -v "$reader" 2>/dev/null); then
        note "A PDF reader is already installed: $found"
        note "Nothing was installed. Open MANUAL/ZORVEK-WIN.pdf with it, or make it the"
        note "default program for PDF files in your desktop's settings."
        finish 0
    fi
done

# The system's package tool and the arguments that install the reader without questions
# (the authorisation prompt is the question).
if tool=$(command -v apt-get 2>/dev/null); then
    set -- "$tool" install -y "$package"
    by_hand="sudo apt-get install $package"
elif tool=$(command -v dnf 2>/dev/null); then
    set -- "$tool" install -y "$package"
    by_hand="sudo dnf install $package"
elif tool=$(command -v zypper 2>/dev/null); then
    set -- "$tool" --non-interactive install "$package"
    by_hand="sudo zypper install $package"
elif tool=$(command -v pacman 2>/dev/null); then
    set -- "$tool" -S --noconfirm "$package"
    by_hand="sudo pacman -S $package"
else
    note "No PDF reader was installed: this system has none of the package tools"
    note "apt-get, dnf, zypper or pacman."
    note "Install a PDF reader with your system's software manager, then open"
    note "MANUAL/ZORVEK-WIN.pdf."
    finish 1
fi

asked=""
if [ "$(id -u 2>/dev/null)" = 0 ]; then
    "$@"
    status=$?
elif pkexec=$(command -v pkexec 2>/dev/null); then
    asked=yes
    "$pkexec" "$@"
    status=$?
else
    note "No PDF reader was installed: installing software needs administrator rights,"
    note "and pkexec, which asks for them, is not available here."
    note "Install it from a terminal with:"
    note "  $by_hand"
    finish 1
fi

failed() {
    note "No PDF reader was installed: $tool stopped with exit code $status."
    note "Check the network connection and the package sources, then try from a terminal:"
    note "  $by_hand"
    finish 1
}

case $status in
0)
    note "The PDF reader $package is installed."
    note "Press \"ZORVEK-Win Operation\" again to read the manual."
    finish 0
    ;;
126 | 127)
    # From pkexec: the prompt was dismissed, the password refused, or no prompt could be shown.
    [ -n "$asked" ] || failed
    note "No PDF reader was installed: administrator rights were not granted."
    note "Install it from a terminal with:"
    note "  $by_hand"
    finish 1
    ;;
*)
    failed
    ;;
esac
