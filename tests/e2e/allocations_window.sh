#!/bin/sh
# The window's run allocates nothing once started, every library of the
# process counted (SDL, libpng, the C library): the program runs with the
# counter preloaded ($6), which counts from the first SIGURG, sent once the
# window asks for the first point, to the second, sent before the key that
# ends the run: five clicks with the pointer moving, a point picked and
# moved, Print Screen. The one exception: the X client libraries allocate a
# block for every event and reply they read from the server, which their
# clients cannot avoid; allocations within them go uncounted.
. "$(dirname "$0")/common.inc"

COUNTER=${6:-}
[ -n "$COUNTER" ] || { echo "skip: no counter in this build (the sanitizer's run-time replaces malloc itself)"; exit 77; }

start_xvfb 800x600x24
cd "$work"
ZANTIRO_ALLOCATIONS="$work/count.txt" ZANTIRO_ALLOCATIONS_EXEMPT="libX11.so:libxcb.so:libXi.so:libXext.so" \
    LD_PRELOAD="$COUNTER" setsid -w "$ZANTIRO" > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
wait_title "ZANTIRO - clique o ponto 1 de 5"
kill -URG "$pid"

for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    click "$1" "$2"
done
wait_records 1
click 394 300     # picks P5
point_at 380 310
click 400 320     # puts it down
wait_records 2
xdotool windowfocus --sync "$wid"
xdotool key Print
wait_title "ZANTIRO - zantiro-001.png"
kill -URG "$pid"
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "exit status $status"
[ -s count.txt ] || fail "the counter wrote no count"
[ "$(cat count.txt)" = 0 ] || fail "$(cat count.txt) allocations after start-up"
echo "ok: no allocation after start-up in a window session"
