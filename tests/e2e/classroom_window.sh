#!/bin/sh
# The classroom's options in the real window: the light palette (a white
# background), the axes under the curves, and Print Screen saving what the
# window shows; the record is the run's without them.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
cd "$work"
ellipse_points > pontos.txt

setsid -w "$ZANTIRO" --eixos --projetor 0.01 0 k < pontos.txt > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
wait_title "ZANTIRO - Elipse; uma tecla termina"
xdotool windowfocus --sync "$wid"
wait_pixel 5 5 FFFFFF       # the background; the title comes before the frame
wait_pixel 370 298 806000   # the last marker: the picture is drawn
[ "$(window_pixel 10 200)" = 333333 ] || fail "the x axis is $(window_pixel 10 200)"
[ "$(window_pixel 320 440)" = 333333 ] || fail "the y axis is $(window_pixel 320 440)"
[ "$(window_pixel 222 200)" = 806000 ] || fail "the marker is not over the axis: $(window_pixel 222 200)"
xdotool key Print
wait_title "ZANTIRO - zantiro-001.png"
"$PNG_PIXELS" zantiro-001.png --rgb > saved.rgb
# The title may come a moment before the frame it goes with.
i=0
until "$WINDOW_GRAB" "$wid" 0 0 640 480 > window.rgb && cmp -s saved.rgb window.rgb; do
    i=$((i + 1)); [ $i -gt 40 ] && fail "the saved picture is not the window's"
    sleep 0.05
done
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"
ellipse_record 1 > expected.txt
cmp zantiro.txt expected.txt || fail "report file differs"
echo "ok: classroom window"
