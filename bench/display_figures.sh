#!/bin/sh
# Figures of the display path, measured end to end in Xvfb and printed:
# picture shown after start (keyboard mode), peak RSS (keyboard mode and a
# mouse session), click-to-picture over several edits, idle CPU and wake-ups
# in each phase of a mouse session, and the CPU of pointer motion.
#   bench/display_figures.sh ZANTIRO FRAME_PROBE WINDOW_GRAB
# The screen is read from Xvfb's framebuffer file (-fbdir), polled every
# tenth of a millisecond by FRAME_PROBE (bench/tools/frame_probe.cpp).
set -eu
ZANTIRO=$(realpath "$1")
PROBE=$(realpath "$2")
GRAB=$(realpath "$3")
here=$(dirname "$(realpath "$0")")
# Reuse the shell helpers of the end-to-end tests (they take the program, the
# PNG pixel reader, the drag source and the window reader as arguments; only
# the window reader is needed here).
set -- "$ZANTIRO" /bin/false "" "$GRAB"
. "$here/../tests/e2e/common.inc"
. "$here/figures.inc"

# A click as a user makes it, then the program's pause after a press: the
# figures time what follows, so the click does not wait on the picture.
click() {
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.8
}

runs=9
edits=9

Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset -fbdir "$work" \
    3>"$work/display" 2>"$work/xvfb.log" &
XVFB_PID=$!
i=0
while [ ! -s "$work/display" ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "Xvfb did not start"; sleep 0.1
done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
fb="$work/Xvfb_screen0"
cd "$work"
ellipse_points > pontos.txt
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# The window is centred on the 800 x 600 screen: the frame at (80, 60).
# Keyboard mode: from the start of the program to the yellow markers on the
# screen, with the points piped in and no terminal.
: > start.txt
for run in $(seq "$runs"); do
    mkdir "k$run"
    (cd "k$run" && "$PROBE" "$fb" start FFFF55 80 60 640 455 10000 -- \
        sh -c 'echo $$ > pid.txt; exec setsid "$0" 0.01 0 k < ../pontos.txt > out.txt 2> err.txt' \
        "$ZANTIRO" >> ../start.txt) || fail "keyboard run $run: no picture"
    pid=$(cat "k$run/pid.txt")
    [ "$run" = 1 ] && { kb_rss=$(status_field "$pid" VmHWM); kb_threads=$(status_field "$pid" Threads); }
    wid=$(wait_window)
    xdotool windowfocus --sync "$wid" key q
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1)); [ $i -gt 100 ] && fail "keyboard run $run did not end"; sleep 0.05
    done
done
echo "picture shown after start, keyboard mode: median $(median < start.txt) ms of $runs runs (target <= 70 ms): $(tr '\n' ' ' < start.txt)"
echo "peak RSS, keyboard mode: $kb_rss kB (target <= 20480 kB), threads: $kb_threads"

# A mouse session.
mkdir mouse && cd mouse
setsid "$ZANTIRO" > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
sleep 0.5
place_and_measure "$pid" 10

# Edits: P5 picked where it is and put down beside it; the time from the
# release (XTest press and release, the X server having handled both) to
# the first pixel of the new conic's colour in the name field, written with
# the pass (in the plot area the held point's conic is shown in that colour
# before the click).
x=370 y=300
colours="AA00AA AA5500 AAAAAA 555555 5555FF 55FF55 55FFFF FF5555 FF55FF"
places="380 310  390 300  380 290  370 300  385 305  375 315  365 305  375 295  380 300"
set -- $places
: > ../click.txt
edit=0
for colour in $colours; do
    edit=$((edit + 1))
    [ "$edit" -gt "$edits" ] && break
    nx=$1 ny=$2
    shift 2
    click "$x" "$y"   # pick
    [ "$edit" = 1 ] && report_idle "$pid" 10 "in the move phase"
    "$PROBE" "$fb" click "$colour" $((80 + 151)) $((60 + 456)) 149 24 2000 $((80 + nx)) $((60 + ny)) >> ../click.txt ||
        fail "edit $edit: no new conic"
    x=$nx y=$ny
    sleep 0.8
done
echo "click to picture: median $(median < ../click.txt) ms of $edits edits (target <= 12 ms, <= 8 ms with the fast pass): $(tr '\n' ' ' < ../click.txt)"
echo "peak RSS, mouse session: $(status_field "$pid" VmHWM) kB (target <= 20480 kB), threads: $(status_field "$pid" Threads)"
[ "$(grep -c 'Conica N\.' zantiro.txt)" = $((edits + 1)) ] || fail "not $((edits + 1)) records"
xdotool windowfocus --sync "$wid" key q
wait_exit "$pid"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
