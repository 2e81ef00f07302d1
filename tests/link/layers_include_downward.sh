#!/bin/sh
# Each layer includes no header of the layers after it in the README's order
# (base geometry host platform screen report mouse app).
set -u
cd "$1"
order="base geometry host platform screen report mouse app"
status=0
rest=$order
for layer in $order; do
    rest=${rest#"$layer"}
    rest=${rest# }
    [ -n "$rest" ] || break
    later=$(echo "$rest" | sed 's/ /\\|/g')
    found=$(grep -rn "^#include \"\\($later\\)/" "$layer" --include='*.cpp' --include='*.h' \
        --include='*.inc' || true)
    if [ -n "$found" ]; then
        echo "$layer/ includes from a layer after it:"
        echo "$found" | sed 's/^/    /'
        status=1
    fi
done
exit $status
