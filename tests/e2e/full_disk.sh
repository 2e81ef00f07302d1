#!/bin/sh
# Off-screen runs with the construction on a small file system of their own
# (a tmpfs in a mount namespace): where the animation does not fit, it is
# named once with its cause, nothing of it is left (nor the space it took),
# the record and the picture are whole and the run ends with status 1 after
# its summary; where even the picture does not fit, both are named. The
# animation gives back the room it took as soon as it fails, so the record
# and the picture, written after it began, still fit.
. "$(dirname "$0")/common.inc"

cd "$work"
ellipse_points > pontos.txt
unshare -m true 2>/dev/null ||
    { echo "skip: no mount namespace here (needs root or user namespaces)"; exit 77; }

# $1: the file system's size; prints the run's status, its messages, what is
# left and the blocks in use afterwards.
run_on_disk() {
    mkdir -p disk
    unshare -m sh -c '
        mount -t tmpfs -o size="$1" zantiro-disk disk || exit 99
        cd disk
        status=0
        env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER setsid -w "$2" --construcao 0.01 0 k \
            < ../pontos.txt > ../out.txt 2> ../err.txt || status=$?
        echo "status $status"
        cat ../err.txt
        ls -A | tr "\n" " "; echo
        cmp -s zantiro.txt ../record.txt && echo "record whole"
        grep -q "Classificacao: Elipse" ../out.txt && echo "summary"
        rm -f zantiro.txt zantiro-001.png
        du -sk . | cut -f1
    ' sh "$1" "$ZANTIRO"
}
ellipse_record 1 > record.txt

# 200 KB and 64 KB: the record and the picture fit, the animation (about
# 300 KB) does not. One page: the record alone fits.
for size in 200k 64k 4k; do
    case $size in
    4k) picture='zantiro: figura nao gravada: No space left on device' left='zantiro.txt ' ;;
    *) picture='zantiro: figura gravada em zantiro-001.png' left='zantiro-001.png zantiro.txt ' ;;
    esac
    printf '%s\n' 'status 1' "$picture" 'zantiro: animacao nao gravada: No space left on device' \
        "$left" 'record whole' 'summary' 0 > want.txt
    run_on_disk $size > got.txt
    [ "$(head -n 1 got.txt)" != "status 99" ] || { echo "skip: tmpfs cannot be mounted here"; exit 77; }
    cmp want.txt got.txt || fail "$size: $(cat got.txt)"
done
echo "ok: a full disk fails the animation first, the record last"
