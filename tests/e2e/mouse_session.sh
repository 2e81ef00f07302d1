#!/bin/sh
# A mouse session of the real program: started in a terminal (tmux), the
# banner's key typed there, five clicks, one point picked and moved, a key in
# the window. With SCALE=2 the screen is large enough for a window at twice
# the size, and every click goes through SDL's scaled coordinates.
. "$(dirname "$0")/common.inc"

if [ "$SCALE" = 2 ]; then
    start_xvfb 1400x1100x24
else
    start_xvfb 800x600x24
fi
cd "$work"
session="zantiro-e2e-$$"
tmux -L "$session" new-session -d -s main -x 100 -y 60 \
    "env DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS sh -c 'echo \$\$ > pid.txt; exec \"$ZANTIRO\"'; echo \$? > status.txt; sleep 60"
stop_tmux() { tmux -L "$session" kill-server 2>/dev/null || true; cleanup; }
trap stop_tmux EXIT
pane() { tmux -L "$session" capture-pane -p -t main -S -200; }

i=0
until pane | grep -q 'Pressione uma tecla para continuar'; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "no banner"; sleep 0.1
done
pane | grep -q 'Pressione o mouse para definir' || fail "mouse banner"
tmux -L "$session" send-keys -t main x

wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
[ "$(xdotool getwindowgeometry "$wid" | sed -n 's/.*Geometry: //p')" = "$((640 * SCALE))x$((480 * SCALE))" ] ||
    fail "window is not $((640 * SCALE))x$((480 * SCALE))"

for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    click "$1" "$2"
    wait_pixel $(($1 - 2)) $(($2 - 2)) FFFF55   # its marker, yellow (the cursor is below it)
done
wait_records 1
click 394 300     # picks P5, 24 pixels away
click 400 320     # puts it down
wait_records 2
wait_pixel 398 317 AA00AA   # the moved point's marker, in the second pass's colour
xdotool windowfocus --sync "$wid"
xdotool key Print
wait_title "ZANTIRO - zantiro-001.png"   # set once the file is written
xdotool key q

i=0
while [ ! -s status.txt ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the program did not end"; sleep 0.1
done
[ "$(cat status.txt)" = 0 ] || fail "exit status $(cat status.txt)"

[ "$(grep -c 'Conica N\.' zantiro.txt)" = 2 ] || fail "not two records"
ellipse_record 1 > first.txt
head -c 420 zantiro.txt | cmp - first.txt || fail "first record"
tail -c +421 zantiro.txt | grep -q "   P5 = ( 1.60, -2.40)" || fail "moved point in the second record"

pane > pane.txt
grep -q 'Os 5 pontos utilizados na construcao da ultima conica foram:' pane.txt || fail "summary heading"
grep -q 'As zantiro anteriores estao no arquivo zantiro.txt' pane.txt || fail "closing line"
grep -q 'P5 = ( 1.60, -2.40)' pane.txt || fail "summary point"

# Markers of the second pass in its colour (5), over the first conic in red.
check_marker zantiro-001.png 400 319 5   # -2.4 is stored just above: one row up
check_marker zantiro-001.png 220 150 5
echo "ok: mouse session"
