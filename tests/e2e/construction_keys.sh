#!/bin/sh
# The construction steered from the real window: Space holds the angle, the
# arrows step it, + and - change the pace, Enter finishes the pass; Print
# Screen saves what the window shows, Ctrl+G the pass as an animation; the
# record is the run's without the option.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
cd "$work"
ellipse_points > pontos.txt

# The status bar's fields, where the angle and the pace are shown.
status_picture() {
    "$WINDOW_GRAB" "$wid" 1 455 298 24 | md5sum
}
# Waits until the status bar shows something else than $1 and prints it.
wait_status_change() {
    i=0
    while [ "$(status_picture)" = "$1" ]; do
        i=$((i + 1)); [ $i -gt 100 ] && fail "the status bar did not change ($2)"
        sleep 0.05
    done
    status_picture
}

setsid -w "$ZANTIRO" --construcao 0.1 0 k < pontos.txt > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
wait_title "ZANTIRO - Espaco pausa e continua; setas: um passo; + e -: ritmo; Enter termina"
xdotool windowfocus --sync "$wid"
xdotool key space
sleep 0.3
paused=$(status_picture)
plot=$("$WINDOW_GRAB" "$wid" 0 0 640 455 | md5sum)
sleep 1
[ "$(status_picture)" = "$paused" ] || fail "the angle moved while paused"
[ "$("$WINDOW_GRAB" "$wid" 0 0 640 455 | md5sum)" = "$plot" ] || fail "the picture moved while paused"
xdotool key Right
ahead=$(wait_status_change "$paused" "a step on")
xdotool key Left
back=$(wait_status_change "$ahead" "a step back")
[ "$back" = "$paused" ] || fail "a step on and one back is not where it was"
xdotool key plus
faster=$(wait_status_change "$paused" "faster")
xdotool key minus
slower=$(wait_status_change "$faster" "slower")
[ "$slower" = "$paused" ] || fail "twice the pace and half of it is not the pace it was"
# Still paused, the title still names the keys; Enter finishes at once.
[ "$(xdotool getwindowname "$wid")" = "ZANTIRO - Espaco pausa e continua; setas: um passo; + e -: ritmo; Enter termina" ] ||
    fail "the title changed during the pause"
xdotool key Return
wait_title "ZANTIRO - Elipse; uma tecla termina"

# What the window shows is what Print Screen saves.
xdotool key Print
wait_title "ZANTIRO - zantiro-001.png"
"$PNG_PIXELS" zantiro-001.png --rgb > saved.rgb
# The title may come a moment before the frame it goes with.
i=0
until "$WINDOW_GRAB" "$wid" 0 0 640 480 > window.rgb && cmp -s saved.rgb window.rgb; do
    i=$((i + 1)); [ $i -gt 40 ] && fail "the saved picture is not the window's"
    sleep 0.05
done
# The kind and the equation are over the picture: white in its top-left box.
[ "$("$PNG_PIXELS" zantiro-001.png 1 1 2 2)" = "$(printf '0\n0')" ] || fail "no dark box in the corner"
xdotool key ctrl+g
wait_title "ZANTIRO - zantiro-002.gif"
[ -s zantiro-002.gif ] || fail "no animation"
head -c 6 zantiro-002.gif | grep -q GIF89a || fail "the animation is not a GIF"

xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"
ellipse_record 1 > expected.txt
cmp zantiro.txt expected.txt || fail "report file differs"
echo "ok: construction keys"
