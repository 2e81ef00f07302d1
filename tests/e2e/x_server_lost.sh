#!/bin/sh
# The X server going away ends the run within a second with status 1, the
# message on the text screen, the records written so far intact and the
# terminal as it was; in each phase: placing the points, editing, and the
# keyboard-mode picture waiting for its key (in a terminal, tmux), and the
# banner's key wait in mouse mode. Another client destroying the window while
# editing ends the run the same way; an error about another client's window
# does not.
. "$(dirname "$0")/common.inc"

message() { printf '\nERRO: a janela foi fechada pelo sistema grafico\n'; }

kill_x() {
    kill -9 "$XVFB_PID"
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=""
}

# Waits up to a second for the program to end; sets $status.
wait_gone() {
    pid=$1
    i=0
    while kill -0 "$pid" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 10 ] && { kill -9 "$pid"; fail "$case: still running a second after the X server went"; }
        sleep 0.1
    done
    status=0
    wait "$pid" || status=$?
}

check_end() {
    [ "$status" = 1 ] || fail "$case: exit status $status"
    message > expected.txt
    tail -c "$(wc -c < expected.txt)" out.txt | cmp - expected.txt || fail "$case: message"
}

for case in placing editing destroyed; do
    mkdir "$work/$case" && cd "$work/$case"
    rm -f "$work/display"
    start_xvfb 800x600x24
    setsid -w "$ZANTIRO" > out.txt 2> err.txt &
    pid=$!
    wid=$(wait_window)
    [ -n "$wid" ] || fail "$case: no window"
    sleep 0.3
    if [ "$case" != placing ]; then
        for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
            set -- $p
            xdotool mousemove --window "$wid" "$1" "$2" click 1 || fail "$case: the window went while placing"
            sleep 0.7
        done
        wait_file zantiro.txt
        xdotool mousemove --window "$wid" 500 100 || fail "$case: the window went after the points were placed"
        sleep 0.3
    else
        xdotool mousemove --window "$wid" 220 200 click 1   # one point placed
        sleep 0.3
    fi
    if [ "$case" = destroyed ]; then
        xdotool windowclose "$wid"
    else
        kill_x
    fi
    wait_gone "$pid"
    [ -z "$XVFB_PID" ] || kill_x
    check_end
    if [ "$case" != placing ]; then
        ellipse_record 1 | cmp - zantiro.txt || fail "$case: the record is not intact"
    else
        [ ! -s zantiro.txt ] || fail "$case: a record without a conic"
    fi
done

# Keyboard mode in a terminal: the picture waits for its key with the
# terminal in raw mode; afterwards the terminal's settings are as before.
case=keyboard
mkdir "$work/$case" && cd "$work/$case"
rm -f "$work/display"
start_xvfb 800x600x24
ellipse_points > pontos.txt
session="zantiro-e2e-$$"
tmux -L "$session" new-session -d -s main -x 100 -y 40 \
    "stty -g > before.txt; env DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS sh -c 'echo \$\$ > pid.txt; exec \"$ZANTIRO\" 0.01 0 k < pontos.txt > out.txt'; echo \$? > status.txt; stty -g > after.txt; sleep 60"
stop_tmux() { tmux -L "$session" kill-server 2>/dev/null || true; cleanup; }
trap stop_tmux EXIT
i=0
until grep -q 'Pressione uma tecla para continuar' out.txt 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "no banner"; sleep 0.1
done
tmux -L "$session" send-keys -t main x
wid=$(wait_window)
[ -n "$wid" ] || fail "$case: no window"
wait_file zantiro.txt
sleep 0.3
kill -9 "$XVFB_PID"
XVFB_PID=""
i=0
while [ ! -s after.txt ]; do
    i=$((i + 1)); [ $i -gt 10 ] && fail "$case: still running a second after the X server went"
    sleep 0.1
done
status=$(cat status.txt)
check_end
cmp before.txt after.txt || fail "$case: terminal settings not restored"
ellipse_record 1 | cmp - zantiro.txt || fail "$case: the record is not intact"

# Mouse mode at a terminal, the X server lost while the banner waits for its
# key (SDL's connection open, no window yet): the key brings the same
# message and status, and the terminal's settings are as before.
case=banner
mkdir "$work/$case" && cd "$work/$case"
rm -f "$work/display"
start_xvfb 800x600x24
tmux -L "$session" kill-server 2>/dev/null || true
session="zantiro-e2e-banner-$$"
tmux -L "$session" new-session -d -s main -x 100 -y 40 \
    "stty -g > before.txt; env DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS sh -c 'exec \"$ZANTIRO\" > out.txt'; echo \$? > status.txt; stty -g > after.txt; sleep 60"
i=0
until grep -q 'Pressione uma tecla para continuar' out.txt 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "$case: no banner"; sleep 0.1
done
sleep 0.3
kill_x
tmux -L "$session" send-keys -t main x
i=0
while [ ! -s after.txt ]; do
    i=$((i + 1)); [ $i -gt 10 ] && fail "$case: still running a second after the key"
    sleep 0.1
done
status=$(cat status.txt)
check_end
cmp before.txt after.txt || fail "$case: terminal settings not restored"
[ ! -s zantiro.txt ] || fail "$case: a record without a conic"

# A BadWindow about another client's window is no loss of this one: a drag
# begun by a client that has gone (its source window destroyed) is ignored,
# and the session ends as usual.
case=stray
mkdir "$work/$case" && cd "$work/$case"
rm -f "$work/display"
start_xvfb 800x600x24
setsid -w "$ZANTIRO" > out.txt 2> err.txt &
pid=$!
wid=$(wait_window)
[ -n "$wid" ] || fail "$case: no window"
sleep 0.3
for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.7
done
wait_file zantiro.txt
"$DEAD_DRAG_SOURCE" "$wid" || fail "$case: the drag message was not sent"
sleep 1
kill -0 "$pid" 2>/dev/null || fail "$case: the run ended on another client's error"
xdotool windowfocus --sync "$wid"
xdotool key q
wait_exit "$pid"
[ "$status" = 0 ] || fail "$case: exit status $status"
grep -q ERRO out.txt && fail "$case: an error was named"
ellipse_record 1 | cmp - zantiro.txt || fail "$case: the record"
echo "ok: X server lost while placing, editing, in the keyboard picture and at the banner; window destroyed; a stray error ignored"
