#!/bin/sh
# Runs the amd64 and the arm64 program off-screen on the same typed points
# and compares their records, texts and pictures byte for byte.
# $1: the amd64 program, $2: the arm64 program (run under qemu-aarch64).
set -eu
amd64=$(realpath "$1")
arm64=$(realpath "$2")
work=$(mktemp -d /tmp/zantiro-arm64-XXXXXX)
trap 'rm -rf "$work"' EXIT

# name, step, thickness, points
cases='
exemplo 0.01 0 -2 0 -2 1 0 -2 0 1 1 -2
fio 0.01 0 -2 -1 0 2 0 0 2 2 2 1
hiperbole 0.01 0 1 1 2 0.5 -1 -1 -2 -0.5 0.5 2
parabola 0.5 1 0 0 1 1 -1 1 2 4 -2 4
decimais 0.01 0 0,1 0,01 -0,3 0,09 1,5 2,25 2e-1 4e-2 -7e-1 0.49
retas 0.01 0 0 0 1 1 2 2 0 1 1 0
sem_polo 0.01 0 -2 0 -1 1 0 -1 2 0 1 1
extremos 1 0 3402823466385288598117041834845169254399e-1 9999999999999999999999999999999999999999e-85 1.40129846432481707092372958328991613128026e-45 -3402823466385288598117041834845169254397e-1 -3.402823466385288598117041834845169254391e38 7777777777777777777777777777777777777777e-85 1234567890123456789012345678901234567891e-85 3.302823466385288598117041834845169254393e38 1.111111111111111111111111111111111111111e38 -2.222222222222222222222222222222222222227e38
'

run() {  # folder, program..., with the step and thickness
    dir=$1
    shift
    mkdir -p "$dir"
    (cd "$dir" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
        "$@" < ../points.txt > out.txt 2> err.txt) || {
        echo "FAIL: $dir: status $?" >&2
        cat "$dir/err.txt" >&2
        exit 1
    }
}

echo "$cases" | while read -r name step thick rest; do
    [ -n "$name" ] || continue
    mkdir -p "$work/$name"
    printf '%s %s\n' $rest > "$work/$name/points.txt"
    run "$work/$name/amd64" "$amd64" "$step" "$thick" k
    run "$work/$name/arm64" qemu-aarch64-static -L / "$arm64" "$step" "$thick" k
    for f in zantiro.txt out.txt zantiro-001.png; do
        if ! cmp -s "$work/$name/amd64/$f" "$work/$name/arm64/$f"; then
            echo "FAIL: $name: $f differs between amd64 and arm64" >&2
            exit 1
        fi
    done
    echo "ok: $name: record, text and picture identical"
done
