#!/bin/sh
# Records docs/drag.gif from the real window under Xvfb: five points placed,
# P5 picked with a click and carried around while its conic follows the
# pointer, then put down with a click.
#   docs/record_drag.sh ZANTIRO WINDOW_GRAB
set -eu
ZANTIRO=$(realpath "$1")
GRAB=$(realpath "$2")
out=$(cd "$(dirname "$0")" && pwd)/drag.gif
work=$(mktemp -d /tmp/zantiro-gif-XXXXXX)
trap 'kill "$xvfb" 2>/dev/null; rm -rf "$work"' EXIT
Xvfb -displayfd 3 -screen 0 800x600x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb=$!
while [ ! -s "$work/display" ]; do sleep 0.1; done
DISPLAY=":$(cat "$work/display")"
export DISPLAY
cd "$work"
setsid "$ZANTIRO" > out.txt 2>&1 &
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^ZANTIRO' | head -n 1)
sleep 0.5
n=0
grab() {
    "$GRAB" "$wid" 0 0 640 480 > "$(printf 'f%03d.rgb' "$n")"
    n=$((n + 1))
}
for p in "220 200" "220 150" "320 300" "320 150" "370 300"; do
    set -- $p
    xdotool mousemove --window "$wid" "$1" "$2" click 1
    sleep 0.7
done
xdotool mousemove --window "$wid" 450 240
sleep 0.3
grab
grab
xdotool mousemove --window "$wid" 372 302 click 1   # P5 picked
sleep 0.7
# Around an arc: the conic changes kind on the way.
for i in $(seq 0 34); do
    set -- $(awk -v i="$i" 'BEGIN { a = i / 34 * 4.4; printf "%d %d", 330 + 150 * cos(a) + 0.5, 250 + 110 * sin(a) + 0.5 }')
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.06
    grab
done
xdotool click 1   # put down
sleep 0.5
grab
grab
grab
xdotool key --window "$wid" q
python3 - "$out" f*.rgb <<'PY'
# The frames as an animated GIF in the 16 colours (each frame only where it
# differs from the one before).
import struct, sys
palette = [(0,0,0),(0,0,0xAA),(0,0xAA,0),(0,0xAA,0xAA),(0xAA,0,0),(0xAA,0,0xAA),(0xAA,0x55,0),(0xAA,0xAA,0xAA),
           (0x55,0x55,0x55),(0x55,0x55,0xFF),(0x55,0xFF,0x55),(0x55,0xFF,0xFF),(0xFF,0x55,0x55),(0xFF,0x55,0xFF),
           (0xFF,0xFF,0x55),(0xFF,0xFF,0xFF)]
index = {c: i for i, c in enumerate(palette)}
W, H = 640, 480
def read(name):
    d = open(name, 'rb').read()
    return bytes(index.get((d[i], d[i+1], d[i+2]), 0) for i in range(0, len(d), 3))
def lzw(pixels):
    # 4-bit pixels: minimum code size 4, codes from 5 bits up to 12.
    clear, end = 16, 17
    table = {bytes([i]): i for i in range(16)}
    size, nxt = 5, 18
    bits, nbits, out = 0, 0, bytearray()
    def put(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 255); bits >>= 8; nbits -= 8
    put(clear)
    w = b''
    for p in pixels:
        wc = w + bytes([p])
        if wc in table:
            w = wc
            continue
        put(table[w])
        if nxt < 4096:
            table[wc] = nxt; nxt += 1
            if nxt > (1 << size) and size < 12:
                size += 1
        else:
            put(clear); table = {bytes([i]): i for i in range(16)}; size, nxt = 5, 18
        w = bytes([p])
    put(table[w]); put(end)
    if nbits:
        out.append(bits & 255)
    blocks = bytearray()
    for i in range(0, len(out), 255):
        blocks += bytes([len(out[i:i+255])]) + out[i:i+255]
    return bytes([4]) + bytes(blocks) + b'\x00'
gif = bytearray(b'GIF89a' + struct.pack('<HHBBB', W, H, 0xF3, 0, 0))
for c in palette:
    gif += bytes(c)
gif += b'\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00'
before = None
frames = sys.argv[2:]
for k, name in enumerate(frames):
    f = read(name)
    if before is None:
        box = (0, 0, W - 1, H - 1)
    else:
        changed = [i for i in range(W * H) if f[i] != before[i]]
        if not changed:
            continue
        ys = [i // W for i in changed]; xs = [i % W for i in changed]
        box = (min(xs), min(ys), max(xs), max(ys))
    l, t, r, b = box
    delay = 150 if k == len(frames) - 1 else 8
    gif += b'\x21\xF9\x04\x04' + struct.pack('<H', delay) + b'\x00\x00'
    gif += b'\x2C' + struct.pack('<HHHHB', l, t, r - l + 1, b - t + 1, 0)
    gif += lzw(bytes(f[y * W + x] for y in range(t, b + 1) for x in range(l, r + 1)))
    before = f
gif += b'\x3B'
open(sys.argv[1], 'wb').write(gif)
print(sys.argv[1], len(gif), 'bytes,', len(frames), 'frames')
PY
