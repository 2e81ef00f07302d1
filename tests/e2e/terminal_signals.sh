#!/bin/sh
# Signals during the banner's key wait, at a real terminal: Ctrl-\, a
# SIGPIPE and every other signal that ends a program by default (SIGUSR1,
# SIGALRM, SIGXCPU...) end the program with the terminal's settings restored; Ctrl-Z
# restores them while the program is stopped, and fg applies the key-wait
# mode again, so the next key is taken at once. A pipe on standard output
# whose reader is gone raises no SIGPIPE at all: a failed write.
. "$(dirname "$0")/common.inc"
. "$(dirname "$0")/terminal.inc"

cd "$work"
ellipse_points > pontos.txt
start_terminal
type_keys "ulimit -c 0" Enter
run="$ZANTIRO 0.01 0 k < pontos.txt"

# Ctrl-\ : SIGQUIT, the default action after the restore.
start_in_terminal "$run"
wait_pane 'Pressione uma tecla'
wait_raw QUIT
type_keys 'C-\'
wait_status QUIT
[ "$status" = 131 ] || fail "QUIT: exit status $status"
check_settings QUIT

# SIGPIPE from elsewhere than the report.
start_in_terminal "$run"
wait_raw PIPE
kill -PIPE "$pid"
wait_status PIPE
[ "$status" = 141 ] || fail "PIPE: exit status $status"
check_settings PIPE

# Every other signal that ends a program by default: the default action
# (its status 128 + N) after the restore.
for row in USR1:10 USR2:12 ALRM:14 VTALRM:26 PROF:27 XCPU:24 XFSZ:25 IO:29 PWR:30 STKFLT:16; do
    sig=${row%:*}
    start_in_terminal "$run"
    wait_raw "$sig"
    kill -"${row#*:}" "$pid"
    wait_status "$sig"
    [ "$status" = $((128 + ${row#*:})) ] || fail "$sig: exit status $status"
    check_settings "$sig"
done

# Ctrl-Z, then fg.
start_in_terminal "$run"
wait_raw TSTP
type_keys C-z
i=0
until [ "$(awk '{ print $3 }' "/proc/$pid/stat")" = T ]; do
    i=$((i + 1)); [ $i -gt 100 ] && fail "TSTP: the program did not stop"; sleep 0.1
done
check_settings "TSTP, stopped"
# The shell went on to the rest of the line when the job stopped.
wait_status TSTP
[ "$status" = 148 ] || fail "TSTP: status $status"
rm -f status.txt
type_keys 'fg; echo $? > status.txt' Enter
wait_raw CONT
type_keys x
wait_status CONT
# The key was taken: the points were read, drawn off-screen (there is no
# display) and the run ended with its summary.
[ "$status" = 0 ] || fail "CONT: exit status $status"
wait_pane 'figura gravada em zantiro-001.png'
check_settings CONT

# Standard output a pipe whose reader is gone: every write fails (EPIPE),
# none ends the program by SIGPIPE; the key is taken, the run goes on to its
# end, names the failure on standard error, ends with status 1 and leaves the
# terminal as it found it.
rm -f zantiro-001.png
type_keys "mkfifo gone; exec 3<>gone 4>gone 3<&-" Enter
start_in_terminal "$run >&4 2> err.txt"
wait_raw "closed pipe"
type_keys x
wait_status "closed pipe"
[ "$status" = 1 ] || fail "closed pipe: exit status $status"
printf '%s\n' 'zantiro: figura gravada em zantiro-001.png' \
    'zantiro: a saida padrao nao pode ser gravada: Broken pipe' | cmp - err.txt ||
    fail "closed pipe: messages: $(cat err.txt)"
check_settings "closed pipe"
echo "ok: signals restore the terminal"
