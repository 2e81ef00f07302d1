#!/bin/sh
# Each layer includes no header of the layers after it in the README's order
# (base geometry host platform screen report mouse app). The page's main
# (host/web/page_main.cpp) is the web program's entry point, outside the host
# library, and starts the run.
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
        --include='*.inc' | grep -v '^host/web/page_main.cpp:' || true)
    if [ -n "$found" ]; then
        echo "$layer/ includes from a layer after it:"
        echo "$found" | sed 's/^/    /'
        status=1
    fi
done
exit $status
