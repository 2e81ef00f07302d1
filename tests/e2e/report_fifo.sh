#!/bin/sh
# The report file is a FIFO whose reader (head -c 500) goes away after the
# second record: the third record is a failed write, named on the terminal,
# not a death by SIGPIPE. The run goes on to its end (a key in the window),
# ends with status 1, and leaves the terminal as it found it.
. "$(dirname "$0")/common.inc"
. "$(dirname "$0")/terminal.inc"

start_xvfb 800x600x24
cd "$work"
mkfifo zantiro.txt
head -c 500 zantiro.txt > got.txt &
reader=$!
start_terminal "DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS"

start_in_terminal "$ZANTIRO"
wait_pane 'Pressione uma tecla'
wait_raw banner
type_keys x
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"

for p in "220 200" "220 150" "320 300" "320 150" "370 300" \
         "370 300" "400 320" "400 320" "420 330"; do
    set -- $p
    click "$1" "$2"
done
wait_exit "$reader"
wait_pane 'ERRO: o arquivo zantiro.txt nao pode ser gravado: Broken pipe'
xdotool windowfocus --sync "$wid"
xdotool key q
wait_status "key in the window"
[ "$status" = 1 ] || fail "exit status $status"
wait_pane 'As zantiro anteriores estao no arquivo zantiro.txt'
[ "$(pane | grep -c 'nao pode ser gravado')" = 1 ] || fail "the failure was named more than once"
check_settings "after the run"

ellipse_record 1 > first.txt
[ "$(wc -c < got.txt)" = 500 ] || fail "the reader got $(wc -c < got.txt) bytes"
head -c 420 got.txt | cmp - first.txt || fail "first record"
echo "ok: a report reader that goes away is a failed write"
