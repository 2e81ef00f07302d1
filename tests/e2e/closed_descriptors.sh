#!/bin/sh
# The program started with standard input, output or error closed: /dev/null
# takes the closed descriptor, so the report file never receives the texts of
# the screen or a library's messages. Checked on the running program (mouse
# mode, waiting for its first point) and on its report once it has ended.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
cd "$work"

for n in 0 1 2; do
    rm -f zantiro.txt
    case $n in
        0) setsid -w "$ZANTIRO" <&- > out.txt 2> err.txt & ;;
        1) setsid -w "$ZANTIRO" < /dev/null >&- 2> err.txt & ;;
        2) setsid -w "$ZANTIRO" < /dev/null > out.txt 2>&- & ;;
    esac
    pid=$!
    wid=$(wait_window)
    [ -n "$wid" ] || fail "descriptor $n closed: no window"
    [ "$(readlink "/proc/$pid/fd/$n")" = /dev/null ] || fail "descriptor $n is $(readlink "/proc/$pid/fd/$n")"
    report_fd=""
    for f in /proc/"$pid"/fd/*; do
        [ "$(readlink "$f")" = "$work/zantiro.txt" ] && report_fd=${f##*/}
    done
    [ -n "$report_fd" ] || fail "descriptor $n closed: the report is not open"
    [ "$report_fd" -gt 2 ] || fail "descriptor $n closed: the report took descriptor $report_fd"
    kill "$pid"
    wait_exit "$pid"
    [ -f zantiro.txt ] && [ ! -s zantiro.txt ] || fail "descriptor $n closed: the report is not empty"
done
echo "ok: closed standard descriptors"
