#!/bin/sh
# The mouse session in a window at twice the frame's size.
SCALE=2 exec "$(dirname "$0")/mouse_session.sh" "$@"
