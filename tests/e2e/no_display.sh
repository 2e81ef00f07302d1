#!/bin/sh
# Without any display a keyboard run does its whole work: the same record and
# summary as the run in a window, status 0, and the finished picture saved
# as Print Screen saves it, pixel for pixel the same. Mouse mode without a
# display (or with a driver that shows nothing) takes keyboard mode and says so.
. "$(dirname "$0")/common.inc"

start_xvfb 800x600x24
cd "$work"

points() {
    case $1 in
    ellipse) ellipse_points ;;
    hyperbola) printf '%s\n' '1 1' '2 0.5' '-1 -1' '-2 -0.5' '0.5 2' ;;
    parabola) printf '%s\n' '0 0' '1 1' '-1 1' '2 4' '-2 4' ;;
    esac
}

for conic in ellipse hyperbola parabola; do
    mkdir "$conic" "$conic/window" "$conic/none"
    points "$conic" > "$conic/pontos.txt"

    # In a window: Print Screen, then a key.
    cd "$work/$conic/window"
    setsid -w "$ZANTIRO" 0.01 0 k < ../pontos.txt > out.txt 2> err.txt &
    pid=$!
    wid=$(wait_window)
    [ -n "$wid" ] || fail "$conic: no window"
    xdotool windowfocus --sync "$wid"
    sleep 0.3
    xdotool key Print
    wait_file zantiro-001.png
    xdotool key q
    wait_exit "$pid"
    [ "$status" = 0 ] || fail "$conic: windowed run's status $status"

    # Without a display, and without a terminal.
    cd "$work/$conic/none"
    echo "old report" > zantiro.txt
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
        < ../pontos.txt > out.txt 2> err.txt || status=$?
    [ "$status" = 0 ] || fail "$conic: exit status $status without a display"
    cmp zantiro.txt ../window/zantiro.txt || fail "$conic: record differs"
    cmp out.txt ../window/out.txt || fail "$conic: text screen differs"
    printf 'zantiro: figura gravada em zantiro-001.png\n' | cmp - err.txt || fail "$conic: message"
    [ "$("$PNG_PIXELS" zantiro-001.png)" = "640 480" ] || fail "$conic: picture size"
    cmp zantiro-001.png ../window/zantiro-001.png || fail "$conic: picture differs"
    cd "$work"
done
grep -q 'Classificacao: Elipse' ellipse/none/zantiro.txt || fail "ellipse kind"
grep -q 'Classificacao: Hiperbole' hyperbola/none/zantiro.txt || fail "hyperbola kind"
grep -q 'Classificacao: Parabola' parabola/none/zantiro.txt || fail "parabola kind"

# A picture already there is not overwritten: the next number is taken.
cd "$work/ellipse/none"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
    < ../pontos.txt > out2.txt 2> err2.txt || fail "second run"
printf 'zantiro: figura gravada em zantiro-002.png\n' | cmp - err2.txt || fail "second picture's name"
cmp zantiro-002.png zantiro-001.png || fail "second picture"

# Mouse mode asked for without a window system: the typed points are read
# instead, and standard error says so once. Drivers that show nothing count
# as no window system, even with an X server there; a Wayland name that
# leads nowhere is passed over without a word from the Wayland library.
n=0
for setting in "" "SDL_VIDEODRIVER=dummy" "SDL_VIDEODRIVER=offscreen" \
               "DISPLAY=$DISPLAY SDL_VIDEODRIVER=dummy" "DISPLAY=$DISPLAY SDL_VIDEODRIVER=offscreen" \
               "WAYLAND_DISPLAY=wayland-0" "WAYLAND_DISPLAY=/nowhere/wayland-0"; do
    n=$((n + 1))
    mkdir "$work/mouse$n" && cd "$work/mouse$n"
    status=0
    # shellcheck disable=SC2086
    env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR $setting \
        timeout 20 setsid -w "$ZANTIRO" < ../ellipse/pontos.txt > out.txt 2> err.txt || status=$?
    [ "$status" = 0 ] || fail "mouse mode, '$setting': status $status"
    grep -q 'Digite a abscissa e a ordenada' out.txt || fail "mouse mode, '$setting': keyboard banner"
    printf '%s\n' 'zantiro: sem janela (nenhum sistema grafico); modo teclado, a figura sera gravada em arquivo' \
        'zantiro: figura gravada em zantiro-001.png' | cmp - err.txt || fail "mouse mode, '$setting': messages"
    cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "mouse mode, '$setting': record"
    cmp zantiro-001.png ../ellipse/none/zantiro-001.png || fail "mouse mode, '$setting': picture"
done

# Output that cannot be written is a failed run: standard output on a full
# device, and a picture past the file size limit (one 512-byte block: the
# 420-byte record fits, the picture does not; SIGXFSZ at its default).
mkdir "$work/unwritable" && cd "$work/unwritable"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
    < ../ellipse/pontos.txt > /dev/full 2> err.txt || status=$?
[ "$status" = 1 ] || fail "standard output on /dev/full: status $status"
printf '%s\n' 'zantiro: figura gravada em zantiro-001.png' \
    'zantiro: a saida padrao nao pode ser gravada: No space left on device' | cmp - err.txt ||
    fail "standard output on /dev/full: messages"
cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "standard output on /dev/full: record"
# Standard output a pipe whose reader is gone: the same failure (EPIPE), not
# a death by SIGPIPE.
rm -f zantiro-001.png
mkfifo gone
exec 3<>gone 4>gone 3<&-
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
    < ../ellipse/pontos.txt >&4 2> err.txt || status=$?
exec 4>&-
[ "$status" = 1 ] || fail "standard output a pipe without a reader: status $status"
printf '%s\n' 'zantiro: figura gravada em zantiro-001.png' \
    'zantiro: a saida padrao nao pode ser gravada: Broken pipe' | cmp - err.txt ||
    fail "standard output a pipe without a reader: messages"
cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "standard output a pipe without a reader: record"
rm -f zantiro-001.png
status=0
(ulimit -f 1; exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" 0.01 0 k \
    < ../ellipse/pontos.txt > /dev/null 2> err.txt) || status=$?
[ "$status" = 1 ] || fail "picture past the size limit: status $status"
printf 'zantiro: figura nao gravada: File too large\n' | cmp - err.txt || fail "picture past the size limit: message"
cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "picture past the size limit: record"
[ ! -e zantiro-001.png ] || fail "picture past the size limit: a partial picture was left"
# The construction's animation past the limit (sixteen blocks: the record and
# the picture with the construction over it fit): named once, the run goes on to its summary, status 1, and
# neither a partial animation nor any other file is left.
mkdir "$work/animation" && cd "$work/animation"
status=0
(ulimit -f 16; exec env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" --construcao \
    0.01 0 k < ../ellipse/pontos.txt > out.txt 2> err.txt) || status=$?
[ "$status" = 1 ] || fail "animation past the size limit: status $status"
printf '%s\n' 'zantiro: figura gravada em zantiro-001.png' 'zantiro: animacao nao gravada: File too large' |
    cmp - err.txt || fail "animation past the size limit: messages"
cmp out.txt ../ellipse/none/out.txt || fail "animation past the size limit: text screen"
cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "animation past the size limit: record"
[ "$("$PNG_PIXELS" zantiro-001.png)" = "640 480" ] || fail "animation past the size limit: picture"
[ "$(ls -A | tr '\n' ' ')" = "err.txt out.txt zantiro-001.png zantiro.txt " ] ||
    fail "animation past the size limit: files left: $(ls -A)"
echo "ok: no display"
