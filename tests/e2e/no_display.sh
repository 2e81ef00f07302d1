#!/bin/sh
# Without a display the typed run ends with the graphics error and status 1.
. "$(dirname "$0")/common.inc"

cd "$work"
ellipse_points > pontos.txt
echo "old report" > zantiro.txt
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
    < pontos.txt > out.txt 2> err.txt || status=$?
[ "$status" = 1 ] || fail "exit status $status"
printf '\n\nERRO: Nao foi possivel mudar para o modo grafico\n' > expected.txt
tail -c "$(wc -c < expected.txt)" out.txt | cmp - expected.txt || fail "graphics error message"
[ -f zantiro.txt ] && [ ! -s zantiro.txt ] || fail "report file not emptied"
grep -q Classificacao out.txt && fail "summary printed"
echo "ok: no display"
