#!/bin/sh
# Compares what two builds of the program show, byte for byte: the Print
# Screen picture and the window as the X server holds it (Xvfb's framebuffer
# file), for an ellipse, a hyperbola and a parabola typed in keyboard mode,
# on an 800 x 600 screen (scale 1) and on a 1400 x 1000 screen (scale 2), each
# first at the window's own size and then resized to 799 x 599 or 1399 x 999
# (black borders).
#   bench/window_image_compare.sh ZANTIRO_A ZANTIRO_B FRAME_PROBE
# Prints "same" or "DIFFERENT" for each picture; exit status 1 if any differ.
set -eu
A=$(realpath "$1")
B=$(realpath "$2")
PROBE=$(realpath "$3")
out=$(mktemp -d /tmp/zantiro-compare-XXXXXX)
xvfb=""
trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$out"' EXIT

for screen in 800x600 1400x1000; do
for build in a b; do
    [ "$build" = a ] && program=$A || program=$B
    for conic in ellipse hyperbola parabola; do
        d="$out/$screen/$build-$conic"
        mkdir -p "$d/fb"
        cd "$d"
        case $conic in
        ellipse) printf '%s\n' '-2 0' '-2 1' '0 -2' '0 1' '1 -2' ;;
        hyperbola) printf '%s\n' '1 1' '2 0.5' '-1 -1' '-2 -0.5' '0.5 2' ;;
        parabola) printf '%s\n' '0 0' '1 1' '-1 1' '2 4' '-2 4' ;;
        esac > pontos.txt
        Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset -fbdir "$d/fb" \
            3>"$d/display" 2>/dev/null &
        xvfb=$!
        while [ ! -s "$d/display" ]; do sleep 0.1; done
        DISPLAY=":$(cat "$d/display")"
        export DISPLAY
        setsid "$program" 0.01 0 k < pontos.txt > out.txt 2> err.txt &
        pid=$!
        wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZANTIRO' | head -n 1)
        sleep 0.7
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        "$PROBE" "$d/fb/Xvfb_screen0" crop "$X" "$Y" "$WIDTH" "$HEIGHT" window.rgb
        xdotool windowfocus --sync "$wid" key Print
        while [ ! -s zantiro-001.png ]; do sleep 0.1; done
        xdotool windowmove "$wid" 0 0 windowsize "$wid" $((${screen%x*} - 1)) $((${screen#*x} - 1))
        sleep 0.7
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        "$PROBE" "$d/fb/Xvfb_screen0" crop "$X" "$Y" "$WIDTH" "$HEIGHT" resized.rgb
        xdotool key q
        sleep 0.5
        kill "$pid" 2>/dev/null || true
        kill "$xvfb"
        wait "$xvfb" 2>/dev/null || true
        xvfb=""
    done
done
done

differ=0
for screen in 800x600 1400x1000; do
    for conic in ellipse hyperbola parabola; do
        for f in zantiro-001.png window.rgb resized.rgb; do
            if cmp -s "$out/$screen/a-$conic/$f" "$out/$screen/b-$conic/$f"; then
                echo "same: $screen $conic $f ($(wc -c < "$out/$screen/b-$conic/$f") bytes)"
            else
                echo "DIFFERENT: $screen $conic $f"
                differ=1
            fi
        done
    done
done
exit "$differ"
