#!/bin/sh
# The Debian package of this build tree: built with cpack into a temporary
# folder, unpacked there with dpkg-deb (nothing is installed on the machine),
# and its files, control fields, program, desktop entry and manual page checked.
. "$(dirname "$0")/common.inc"

build=$(cd "$(dirname "$ZANTIRO")" && pwd)
[ -f "$build/CPackConfig.cmake" ] || fail "no CPackConfig.cmake in $build"
version=$("$ZANTIRO" --version | sed -n 's/^zantiro //p')
[ -n "$version" ] || fail "no version from $ZANTIRO --version"

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/pkg" > "$work/out.txt" 2> "$work/err.txt" ||
    fail "cpack failed"
deb="$work/pkg/zantiro_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zantiro ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), program $version"
[ "$(field Section)" = math ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
depends=$(field Depends)
for lib in libsdl2 libpng; do
    echo "$depends" | grep -Eq "(^|, )$lib[^,]* \(>= [0-9][^)]*\)" ||
        fail "Depends has no versioned $lib: $depends"
done
field Description > "$work/description.txt"
[ "$(wc -l < "$work/description.txt")" -gt 1 ] || fail "no long description"

# The files, under /usr.
root="$work/root"
dpkg-deb -x "$deb" "$root"
usr="$root/usr"
for f in bin/zantiro share/man/man1/zantiro.1.gz share/applications/zantiro.desktop \
         share/icons/hicolor/48x48/apps/zantiro.png share/icons/hicolor/256x256/apps/zantiro.png \
         share/doc/zantiro/README.md; do
    [ -f "$usr/$f" ] || fail "missing /usr/$f"
done
[ -x "$usr/bin/zantiro" ] || fail "/usr/bin/zantiro is not executable"

# The icons are the drawing: the ellipse's red and the hyperbola's light cyan
# both cross the row of world y = 1 (row 78 of the large icon, 14 of the small).
check_icon() {
    file="$usr/share/icons/hicolor/$1x$1/apps/zantiro.png" row=$2
    [ "$("$PNG_PIXELS" "$file")" = "$1 $1" ] || fail "icon $1 is $("$PNG_PIXELS" "$file")"
    args=""
    x=0
    while [ $x -lt "$1" ]; do
        args="$args $x $row"
        x=$((x + 1))
    done
    # shellcheck disable=SC2086
    colours=$("$PNG_PIXELS" "$file" $args | sort -un | tr '\n' ' ')
    [ "$colours" = "0 4 11 " ] || fail "icon $1, row $row has colours $colours"
}
check_icon 256 78
check_icon 48 14

# The program as installed.
cd "$work"
"$usr/bin/zantiro" --help > help.txt || fail "--help status $?"
head -n 1 help.txt | cmp - <<EOF2 || fail "--help usage line"
Uso: zantiro [passo_em_graus [espessura [teclado]]]
EOF2
grep -q 'F12 ou Ctrl+S' help.txt || fail "--help keys"
"$usr/bin/zantiro" --version > version.txt || fail "--version status $?"
printf 'zantiro %s\n' "$version" | cmp - version.txt || fail "--version text"
[ ! -e zantiro.txt ] || fail "--help or --version created the report"

# The desktop entry.
desktop="$usr/share/applications/zantiro.desktop"
desktop-file-validate "$desktop" > err.txt 2>&1 || fail "desktop entry not valid"
[ ! -s err.txt ] || fail "desktop entry warnings"
for line in Exec=zantiro Icon=zantiro Terminal=true 'Categories=Education;Math;'; do
    grep -qxF "$line" "$desktop" || fail "desktop entry has no $line"
done

# The manual page renders without warnings, lexgrog finds its name, and its
# footer names the packaged version.
zcat "$usr/share/man/man1/zantiro.1.gz" > zantiro.1
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l zantiro.1 > man.txt 2> err.txt || fail "man failed"
[ ! -s err.txt ] || fail "manual page warnings"
grep -q '^EXIT STATUS' man.txt || fail "manual page not rendered"
lexgrog zantiro.1 | grep -qF 'zantiro - ' || fail "lexgrog finds no NAME line"
grep -q "^\.TH ZANTIRO 1 .*\"zantiro $version\"" zantiro.1 || fail "manual page is not of version $version"

echo "ok: package $(basename "$deb"), $(wc -c < "$deb") bytes, Depends: $depends"
