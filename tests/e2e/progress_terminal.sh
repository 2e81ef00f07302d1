#!/bin/sh
# Off-screen, a long pass shows its progress on standard error when that is
# a terminal: one line rewritten, cleared at the end; nothing when it is not.
. "$(dirname "$0")/common.inc"

cd "$work"
ellipse_points > pontos.txt
# A pass of about five seconds: progress shows after the first. A machine
# whose load fell since the step was timed may finish it sooner: the pass is
# then made again with a step a quarter as large.
step=$(pass_step 5)
session="zantiro-e2e-$$"
stop_tmux() { tmux -L "$session" kill-server 2>/dev/null || true; cleanup; }
trap stop_tmux EXIT
pane() { tmux -L "$session" capture-pane -p -t main; }

# Runs the pass at a terminal; $seen is the last progress line seen.
progress_run() {
    tmux -L "$session" kill-server 2>/dev/null || true
    rm -f out.txt status.txt zantiro-*.png
    tmux -L "$session" new-session -d -s main -x 100 -y 40 \
        "env -u DISPLAY -u WAYLAND_DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS \"$ZANTIRO\" $step 0 k < pontos.txt > out.txt; echo \$? > status.txt; sleep 60"
    i=0
    until [ -s out.txt ] && grep -q 'Pressione uma tecla para continuar' out.txt; do
        i=$((i + 1)); [ $i -gt 100 ] && fail "no banner"; sleep 0.1
    done
    tmux -L "$session" send-keys -t main x
    seen=""
    i=0
    while [ ! -s status.txt ]; do
        i=$((i + 1)); [ $i -gt 1200 ] && fail "the program did not end"  # a minute: 12 times the pass
        line=$(pane | grep -o 'zantiro: tracando [0-9]* %' || true)
        [ -n "$line" ] && seen="$line"
        sleep 0.05
    done
    [ "$(cat status.txt)" = 0 ] || fail "exit status $(cat status.txt)"
}

tries=0
while :; do
    progress_run
    [ -n "$seen" ] && break
    tries=$((tries + 1))
    [ $tries -ge 3 ] && fail "no progress line on the terminal (last step $step)"
    step=$(awk -v s="$step" 'BEGIN { s = s / 4; if (s < 4e-10) s = 4e-10; printf "%.6g\n", s }')
done
pane > pane.txt
grep -q 'tracando' pane.txt && fail "the progress line was not cleared"
grep -q 'zantiro: figura gravada em zantiro-001.png' pane.txt || fail "saved picture's line"
grep -q 'tracando' out.txt && fail "progress on standard output"

# Standard error not a terminal: no progress at all.
DISPLAY='' WAYLAND_DISPLAY='' setsid -w "$ZANTIRO" "$step" 0 k < pontos.txt > out2.txt 2> err.txt
[ "$(cat err.txt)" = "zantiro: figura gravada em zantiro-002.png" ] || fail "standard error: $(cat err.txt)"
echo "ok: progress on the terminal (step $step, last seen: $seen)"
