#!/bin/sh
# Without any display a keyboard run does its whole work: the same record and
# summary as the run in a window, status 0, and the finished picture saved
# as Print Screen saves it, pixel for pixel the same. Mouse mode without a
# display takes keyboard mode.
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

# Mouse mode asked for without a display: the typed points are read instead.
mkdir "$work/mouse" && cd "$work/mouse"
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$ZANTIRO" \
    < ../ellipse/pontos.txt > out.txt 2> err.txt || status=$?
[ "$status" = 0 ] || fail "mouse mode without a display: status $status"
grep -q 'Digite a abscissa e a ordenada' out.txt || fail "keyboard banner"
cmp zantiro.txt ../ellipse/none/zantiro.txt || fail "mouse mode without a display: record"
cmp zantiro-001.png ../ellipse/none/zantiro-001.png || fail "mouse mode without a display: picture"
echo "ok: no display"
