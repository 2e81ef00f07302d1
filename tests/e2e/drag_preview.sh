#!/bin/sh
# Moving a point in the real window: P5 picked by a click and moved along a
# path shows at each stop, over the picture, the conic that the pass then
# draws when P5 is put down there, and writes no record before; a press,
# drag and release puts it down where the button is let go, and a click far
# from every point then ends the run.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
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
tmux -L "$session" send-keys -t main x
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"

records() { grep -c 'Conica N\.' zantiro.txt 2>/dev/null || true; }

# The pixels of colour $1 (rrggbb, lower case) that the window shows in
# the plot area below the equation line's rows (60 to 455), one index per
# line, leaving out the box of every cursor with its hotspot at ($2, $3).
colour_pixels() {
    "$WINDOW_GRAB" "$wid" 0 60 640 396 | od -An -v -tx1 -w3 |
        awk -v c=" $(echo "$1" | sed 's/../& /g; s/ $//')" -v cx="$2" -v cy="$3" '
            $0 == c { i = NR - 1; x = i % 640; y = int(i / 640) + 60;
                      if (x < cx - 8 || x > cx + 10 || y < cy - 8 || y > cy + 14) print i }'
}

# Waits until those pixels are there and the same in two grabs in a row;
# writes them to the file $4.
settled_pixels() {
    previous=""
    i=0
    while :; do
        colour_pixels "$1" "$2" "$3" > "$4"
        now=$(md5sum < "$4")
        [ -s "$4" ] && [ "$now" = "$previous" ] && break
        previous=$now
        i=$((i + 1)); [ $i -gt 100 ] && fail "no steady picture in $1 at ($2, $3)"
        sleep 0.1
    done
}

for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    click "$1" "$2"
    wait_pixel $(($1 - 2)) $(($2 - 2)) FFFF55
done
wait_records 1

# P5 picked by a click, then carried along the path: each stop's conic is
# shown in the next pass's colour, magenta.
set -- 420 330 470 120 300 250
stops="$*"
click 370 300
wait_title "ZANTIRO - clique onde o ponto 5 deve ficar"
n=0
while [ $# -gt 0 ]; do
    xdotool mousemove --window "$wid" "$1" "$2"
    settled_pixels aa00aa "$1" "$2" "shown$n.txt"
    [ "$(records)" = 1 ] || fail "a record was written while P5 was held"
    shift 2
    n=$((n + 1))
done

# Put down at each stop in turn, picked again there for the next: the
# passes draw in magenta, brown and light grey what was shown.
set -- $stops
n=0
for colour in aa00aa aa5500 aaaaaa; do
    if [ $n -gt 0 ]; then
        click "$last_x" "$last_y"
        wait_title "ZANTIRO - clique onde o ponto 5 deve ficar"
    fi
    click "$1" "$2"
    wait_records $((n + 2))
    settled_pixels "$colour" "$1" "$2" "drawn$n.txt"
    cmp -s "shown$n.txt" "drawn$n.txt" ||
        fail "stop $n: $(wc -l < "shown$n.txt") pixels shown, $(wc -l < "drawn$n.txt") drawn, $(comm -3 "shown$n.txt" "drawn$n.txt" | wc -l) differ"
    last_x=$1 last_y=$2
    shift 2
    n=$((n + 1))
done

# A press on P5, a drag with the button down, the release at (500, 380):
# P5 goes down there at once, world (3.60, -3.60).
xdotool mousemove --window "$wid" "$last_x" "$last_y"
sleep 0.2
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
    xdotool mousemove --window "$wid" $((last_x + (500 - last_x) * step / 10)) $((last_y + (380 - last_y) * step / 10))
    sleep 0.02
done
xdotool mouseup 1
wait_records 5
tail -c 420 zantiro.txt | grep -q "   P5 = ( 3.60, -3.60)" || fail "P5 not put down at the release"
wait_title "ZANTIRO - clique perto de um ponto para move-lo; longe de todos, ou uma tecla, termina"

click 600 50
i=0
while [ ! -s status.txt ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "the click far from every point did not end the run"; sleep 0.1
done
[ "$(cat status.txt)" = 0 ] || fail "exit status $(cat status.txt)"
[ "$(records)" = 5 ] || fail "$(records) records, not 5"
pane | grep -q 'P5 = ( 3.60, -3.60)' || fail "the summary's P5"
echo "ok: drag preview"
