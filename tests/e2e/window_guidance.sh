#!/bin/sh
# What a new user sees of the window: the title guiding each phase, F12,
# Ctrl+S and Print Screen saving without ending the run, the icon, the scale
# chosen from the usable area (and the window manager's frame when one runs),
# and the progress of a long pass in the title.
. "$(dirname "$0")/common.inc"

start_xvfb 1400x1024x24
cd "$work"
icon48="$(dirname "$ZANTIRO")/icons/48x48/zantiro.png"

title_is() {
    i=0
    until [ "$(xdotool getwindowname "$wid")" = "$1" ]; do
        i=$((i + 1))
        [ $i -gt 50 ] && fail "title '$(xdotool getwindowname "$wid")', not '$1'"
        sleep 0.1
    done
}

# Starts a mouse run without a terminal (no banner key to wait for).
start_mouse_run() {
    setsid -w "$ZANTIRO" "$@" < /dev/null > out.txt 2> err.txt &
    pid=$!
    wid=$(wait_window)
    [ -n "$wid" ] || fail "no window"
}

# Waits until the window manager's work area (its first desktop's) has $1 rows.
workarea_is() {
    i=0
    until xprop -root _NET_WORKAREA 2>/dev/null | grep -q "= 0, 0, 1400, $1\(,\|\$\)"; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "work area $(xprop -root _NET_WORKAREA), not $1 rows"
        sleep 0.1
    done
}

size_of() {
    xdotool getwindowgeometry "$wid" | sed -n 's/ *Geometry: //p'
}

end_run() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

# --- Guidance and the screenshot keys, at scale 2 (1280 x 960).
start_mouse_run
[ "$(size_of)" = "1280x960" ] || fail "scale 2 on a 1024-row screen: $(size_of)"
title_is "ZANTIRO - clique o ponto 1 de 5"
sleep 0.3
xdotool mousemove --window "$wid" 440 400 click 1   # P1 = (-2, 0)
sleep 0.8
title_is "ZANTIRO - clique o ponto 2 de 5"
xdotool windowfocus --sync "$wid"
n=0
for key in F12 ctrl+s Print; do
    n=$((n + 1))
    xdotool key "$key"
    wait_file "zantiro-00$n.png"
    title_is "ZANTIRO - zantiro-00$n.png"
    kill -0 "$pid" 2>/dev/null || fail "$key ended the run"
done
xdotool mousemove --window "$wid" 440 300 click 1   # P2 = (-2, 1)
sleep 0.8
title_is "ZANTIRO - clique o ponto 3 de 5"
for p in "640 600" "640 300" "740 600"; do
    set -- $p
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.8
done
title_is "ZANTIRO - clique perto de um ponto para move-lo; longe de todos, ou uma tecla, termina"
xdotool key F12 ctrl+s
wait_file zantiro-005.png
kill -0 "$pid" 2>/dev/null || fail "a screenshot key ended the editing"
xdotool mousemove --window "$wid" 440 300 click 1   # picks P2
sleep 0.8
title_is "ZANTIRO - clique onde o ponto 2 deve ficar"
xdotool mousemove --window "$wid" 240 300 click 1   # puts it down
sleep 0.8
title_is "ZANTIRO - clique perto de um ponto para move-lo; longe de todos, ou uma tecla, termina"
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"
[ "$(grep -c 'Conica N\.' zantiro.txt)" = 2 ] || fail "not two records"
[ "$("$PNG_PIXELS" zantiro-001.png)" = "640 480" ] || fail "screenshot size"

# --- The icon: the installed 48 x 48 picture, pixel for pixel.
start_mouse_run
coords=$(awk 'BEGIN { for (y = 0; y < 48; y++) for (x = 0; x < 48; x++) printf "%d %d ", x, y }')
# shellcheck disable=SC2086
"$PNG_PIXELS" "$icon48" $coords | awk '
    BEGIN { split("000000 0000AA 00AA00 00AAAA AA0000 AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF FFFF55 FFFFFF", p, " ") }
    { printf "0xff%s\n", tolower(p[$1 + 1]) }' > icon-expected.txt
xprop -id "$wid" -notype -f _NET_WM_ICON 32x ' $0+\n' _NET_WM_ICON |
    sed 's/^_NET_WM_ICON *//' | tr -d ' ' | tr ',' '\n' > icon-window.txt
[ "$(head -n 2 icon-window.txt | tr '\n' ' ')" = "0x30 0x30 " ] || fail "the icon is not 48 x 48"
tail -n +3 icon-window.txt | head -n 2304 | cmp - icon-expected.txt || fail "the icon differs from the installed one"
grep -q '0xff55ffff' icon-expected.txt || fail "the icon has no light cyan hyperbola"
end_run

# --- The usable area: a panel that leaves 900 rows gives scale 1.
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1400, 900'
start_mouse_run
[ "$(size_of)" = "640x480" ] || fail "scale 1 in a 900-row work area: $(size_of)"
end_run
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA '0, 0, 1400, 970'
start_mouse_run
[ "$(size_of)" = "1280x960" ] || fail "scale 2 in a 970-row work area without a frame: $(size_of)"
end_run

# With a window manager its frame must fit too: 960 rows and a title bar do
# not fit in 970 rows, they do in 1024.
if command -v openbox >/dev/null 2>&1; then
    # Every work area from here on is the window manager's own.
    xprop -root -remove _NET_WORKAREA
    # A panel of 54 rows, mapped before the window manager starts, so that
    # it finds the panel among the windows it takes over instead of racing
    # its own start-up: it makes the area 970 rows itself.
    "$STRUT_DOCK" 54 > dock.txt &
    dock=$!
    wait_file dock.txt
    openbox > openbox.log 2>&1 &
    wm=$!
    i=0
    until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
        i=$((i + 1)); [ $i -gt 100 ] && fail "openbox did not start"; sleep 0.1
    done
    workarea_is 970
    start_mouse_run
    [ "$(size_of)" = "640x480" ] || fail "the frame was not counted: $(size_of)"
    end_run
    kill "$dock"
    wait "$dock" 2>/dev/null || true
    workarea_is 1024
    start_mouse_run
    [ "$(size_of)" = "1280x960" ] || fail "scale 2 with a frame on 1024 rows: $(size_of)"
    end_run
    kill "$wm"
    wait "$wm" 2>/dev/null || true
else
    echo "note: openbox missing, the window manager's frame is not tried"
fi

# --- A long pass shows its share in the title, then the title comes back.
ellipse_points > pontos.txt
step=$(pass_step 5)
setsid -w "$ZANTIRO" "$step" 0 k < pontos.txt > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
seen=""
i=0
while [ $i -lt 1200 ]; do  # a minute at most: 12 times the pass
    t=$(xdotool getwindowname "$wid" 2>/dev/null || true)
    case "$t" in
    "ZANTIRO - tracando "[0-9]*" %") seen="$seen${seen:+ }${t#ZANTIRO - tracando }" ;;
    "ZANTIRO - Elipse; uma tecla termina") [ -n "$seen" ] && break ;;
    esac
    i=$((i + 1))
    sleep 0.05
done
[ -n "$seen" ] || fail "no progress in the title"
title_is "ZANTIRO - Elipse; uma tecla termina"
xdotool windowfocus --sync "$wid"
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"
echo "ok: window guidance (step $step, progress seen: $seen)"
