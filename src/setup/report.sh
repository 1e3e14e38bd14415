# Sourced by the disc's installers (beside each of them on the disc). note collects a line of
# the report, say shows it: on the terminal, and in a message window titled $title when
# started from the disc menu, which leaves no terminal to read.
report=""

note() {
    report="$report$1
"
}

say() {
    printf '%s' "$report"
    [ -t 1 ] && return
    [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || return
    if command -v zenity >/dev/null 2>&1; then
        zenity --info --title="$title" --no-markup --text="$report" 2>/dev/null && return
    fi
    if command -v kdialog >/dev/null 2>&1; then
        kdialog --title "$title" --msgbox "$report" 2>/dev/null && return
    fi
    if command -v xmessage >/dev/null 2>&1; then
        printf '%s' "$report" | xmessage -center -title "$title" -file - 2>/dev/null && return
    fi
    if command -v notify-send >/dev/null 2>&1; then
        notify-send "$title" "$report" 2>/dev/null
    fi
}
