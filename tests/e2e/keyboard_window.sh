#!/bin/sh
# A keyboard run of the real program in a real X server: the points piped in,
# a screenshot with Print Screen, a key in the window to end it.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
cd "$work"
ellipse_points > pontos.txt

setsid -w "$ZANTIRO" 0.01 0 k < pontos.txt > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
wait_title "ZANTIRO - Elipse; uma tecla termina"   # the picture drawn, its kind named
# The picture needs no GL: the window's own surface is written directly.
[ "$(realpath "/proc/$pid/exe")" = "$(realpath "$ZANTIRO")" ] || fail "not the program's pid"
grep -q -E 'lib(GL|EGL|GLX|OpenGL)[.-]' "/proc/$pid/maps" && fail "a GL library is loaded"
xdotool windowfocus --sync "$wid"
wait_pixel 370 298 FFFF55   # the last marker: the picture is drawn
xdotool key Print
wait_title "ZANTIRO - zantiro-001.png"   # set once the file is written
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"

ellipse_record 1 > expected.txt
cmp zantiro.txt expected.txt || fail "report file differs"
[ "$(wc -c < zantiro.txt)" -eq 420 ] || fail "record is not 420 bytes"

grep -q 'Os 5 pontos utilizados na contrucao da conica foram:' out.txt || fail "summary heading"
grep -q '^Classificacao: Elipse$' out.txt || fail "summary kind"
grep -q '^      D =    -0.50000, E =    -0.50000, F =     1.00000$' out.txt || fail "summary coefficients"
grep -q 'anteriores' out.txt && fail "closing line after one record"

[ "$("$PNG_PIXELS" zantiro-001.png)" = "640 480" ] || fail "screenshot size"
for c in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $c
    check_marker zantiro-001.png "$1" "$2" 14
done
# The status bar stays black in keyboard mode.
[ "$("$PNG_PIXELS" zantiro-001.png 40 463 200 463 639 479 | sort -u)" = "0" ] || fail "status bar not black"
echo "ok: keyboard run in a window"
