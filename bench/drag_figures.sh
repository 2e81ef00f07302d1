#!/bin/sh
# Figures of a held point in the real window under Xvfb, printed: CPU and
# wake-ups while the pointer of a held point stands still, and the CPU while
# it moves at 100 motion events a second (each event may move the conic;
# the program shows it at most once a refresh).
#   bench/drag_figures.sh ZANTIRO WINDOW_GRAB
set -eu
ZANTIRO=$(realpath "$1")
GRAB=$(realpath "$2")
here=$(dirname "$(realpath "$0")")
set -- "$ZANTIRO" /bin/false "" "$GRAB"
. "$here/../tests/e2e/common.inc"
. "$here/figures.inc"

click() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.8
}

start_xvfb 800x600x24
cd "$work"
setsid "$ZANTIRO" > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
sleep 0.5
for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    click "$1" "$2"
done
click 370 300   # P5 picked: held from now on
xdotool mousemove --window "$wid" 420 330
sleep 0.5
report_idle "$pid" 10 "with a point held (target 0 wake-ups a second)"
c0=$(cpu_ns "$pid")
t0=$(date +%s.%N)
move_pointer "$wid" 10 100 420 330
t1=$(date +%s.%N)
c1=$(cpu_ns "$pid")
awk -v c=$((c1 - c0)) -v t0="$t0" -v t1="$t1" -v n=1000 'BEGIN {
    printf "pointer motion with a point held: CPU %.2f %% of one core at %.0f motion events a second (target <= 25 %%)\n",
           100 * c / 1e9 / (t1 - t0), n / (t1 - t0) }'
[ "$(grep -c 'Conica N\.' zantiro.txt)" = 1 ] || fail "a record was written while the point was held"
xdotool windowfocus --sync "$wid" key q
wait_exit "$pid"
