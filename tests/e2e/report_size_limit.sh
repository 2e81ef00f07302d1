#!/bin/sh
# A file size limit (ulimit -f) with SIGXFSZ at its default, in mouse mode at
# a real terminal: the second record does not fit, the file is cut back to the
# first, the failure is named once, the run goes on to its end (a key in the
# window) and ends with status 1, the terminal as it found it.
. "$(dirname "$0")/common.inc"
. "$(dirname "$0")/terminal.inc"

start_xvfb 800x600x24
cd "$work"
start_terminal "DISPLAY=$DISPLAY ASAN_OPTIONS=$ASAN_OPTIONS"
# 512-byte blocks: one record (420 bytes) fits, two do not.
type_keys "ulimit -f 1" Enter

start_in_terminal "$ZANTIRO"
wait_pane 'Pressione uma tecla'
wait_raw banner
type_keys x
wid=$(wait_window)
[ -n "$wid" ] || fail "no window"
sleep 0.5

for p in "220 200" "220 150" "320 300" "320 150" "370 300" "370 300" "400 320"; do
    set -- $p
    click "$1" "$2"
done
wait_pane 'ERRO: o arquivo zantiro.txt nao pode ser gravado: File too large'
xdotool windowfocus --sync "$wid"
xdotool key q
wait_status "key in the window"
[ "$status" = 1 ] || fail "exit status $status"
wait_pane 'As zantiro anteriores estao no arquivo zantiro.txt'
[ "$(pane | grep -c 'nao pode ser gravado')" = 1 ] || fail "the failure was named more than once"
check_settings "after the run"
ellipse_record 1 | cmp - zantiro.txt || fail "the file does not hold exactly the first record"
echo "ok: a file size limit is a failed write"
