#!/bin/sh
# The Debian package as `make package` builds it (packaging/build-deb: this
# source tree with Debian's hardening flags), in a temporary folder, unpacked
# there with dpkg-deb (nothing is installed on the machine): its control
# fields, files, lintian's and hardening-check's verdicts, the program, the
# desktop entry and the manual page. Then `make uninstall` after a staged
# install removes every file that install wrote.
. "$(dirname "$0")/common.inc"

src=$(cd "$(dirname "$0")/../.." && pwd)
for tool in dpkg-shlibdeps desktop-file-validate man lexgrog; do
    command -v "$tool" > /dev/null ||
        { echo "skip: no $tool here (scripts/setup package installs it)"; exit 77; }
done
version=$("$ZANTIRO" --version | sed -n 's/^zantiro //p')
[ -n "$version" ] || fail "no version from $ZANTIRO --version"

ZANTIRO_JOBS=8 "$src/packaging/build-deb" "$work/build" > "$work/out.txt" 2> "$work/err.txt" ||
    fail "packaging/build-deb failed"
deb="$work/build/zantiro_${version}-1_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no package $deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = zantiro ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version-1" ] || fail "package version $(field Version), program $version"
[ "$(field Section)" = math ] || fail "section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "no maintainer"
[ "$(field Recommends)" = x-terminal-emulator ] || fail "Recommends: $(field Recommends)"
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
doc="$usr/share/doc/zantiro"
for f in bin/zantiro libexec/zantiro/zantiro-menu share/man/man1/zantiro.1.gz \
         share/applications/zantiro.desktop share/icons/hicolor/48x48/apps/zantiro.png \
         share/icons/hicolor/256x256/apps/zantiro.png share/doc/zantiro/README.md \
         share/doc/zantiro/copyright share/doc/zantiro/changelog.Debian.gz share/lintian/overrides/zantiro; do
    [ -f "$usr/$f" ] || fail "missing /usr/$f"
done
# The pictures the README shows, beside it.
pictures=$(grep -o '](docs/[^)]*\.png)' "$src/README.md" | sed 's/^](//; s/)$//' | sort -u)
[ -n "$pictures" ] || fail "no pictures found in the README"
for picture in $pictures; do
    cmp -s "$src/$picture" "$doc/$picture" || fail "the package does not ship $picture as the README shows it"
done
[ -x "$usr/bin/zantiro" ] || fail "/usr/bin/zantiro is not executable"
[ -x "$usr/libexec/zantiro/zantiro-menu" ] || fail "the menu launcher is not executable"

# The copyright file states the licence of LICENSE, word for word.
head -n 1 "$doc/copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "copyright is not in the machine-readable format"
grep -qx 'Copyright: 2026 zantiro developers' "$doc/copyright" || fail "copyright holder"
sed -n '/^License: Expat$/,$ { /^ /p }' "$doc/copyright" | sed 's/^ //; s/^\.$//' > "$work/licence.txt"
sed -n '/^Permission/,$p' "$src/LICENSE" | cmp -s - "$work/licence.txt" ||
    fail "the copyright file's licence text is not that of LICENSE"
zcat "$doc/changelog.Debian.gz" | head -n 1 | grep -qxF "zantiro ($version-1) unstable; urgency=medium" ||
    fail "changelog.Debian names another version: $(zcat "$doc/changelog.Debian.gz" | head -n 1)"

# Debian's checks. lintian prints nothing but the overridden tags' notes when
# nothing is left; hardening-check's control flow protection needs start files
# built for it, which this toolchain may not have (then no program can pass it).
if command -v lintian > /dev/null; then
    lintian --pedantic --display-info --display-experimental "$deb" > "$work/lintian.txt" 2> /dev/null ||
        { cat "$work/lintian.txt" >&2; fail "lintian failed"; }
    [ ! -s "$work/lintian.txt" ] || { cat "$work/lintian.txt" >&2; fail "lintian tags"; }
else
    echo "note: no lintian here, its check skipped (scripts/setup package installs it)"
fi
if command -v hardening-check > /dev/null; then
    skip=""
    printf 'int main() { return 0; }\n' > "$work/probe.cpp"
    c++ -fcf-protection "$work/probe.cpp" -o "$work/probe" 2> /dev/null &&
        readelf -n "$work/probe" | grep -q 'x86 feature: IBT, SHSTK' || skip=--nocfprotection
    # shellcheck disable=SC2086
    hardening-check $skip "$usr/bin/zantiro" > "$work/hardening.txt" ||
        { cat "$work/hardening.txt" >&2; fail "hardening-check"; }
else
    echo "note: no hardening-check here, its check skipped (scripts/setup package installs devscripts)"
fi
! readelf -S "$usr/bin/zantiro" | grep -Eq ' \.(comment|note) ' || fail "the program keeps .comment or .note"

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

# The desktop entry starts the installed launcher, its actions the launcher
# in keyboard mode and showing the construction.
desktop="$usr/share/applications/zantiro.desktop"
desktop-file-validate "$desktop" > err.txt 2>&1 || fail "desktop entry not valid"
[ ! -s err.txt ] || fail "desktop entry warnings"
for line in Exec=/usr/libexec/zantiro/zantiro-menu Icon=zantiro Terminal=true 'Categories=Education;Math;' \
            'Actions=keyboard;construcao;' '[Desktop Action keyboard]' \
            'Exec=/usr/libexec/zantiro/zantiro-menu 0.01 0 teclado' '[Desktop Action construcao]' \
            'Name=Zantiro: a construcao' 'Exec=/usr/libexec/zantiro/zantiro-menu --construcao'; do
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
# Each option once in the synopsis and once among the options; the pivot by
# one name in the manual, the README and the help.
[ "$(sed -n '/^SYNOPSIS/,/^DESCRIPTION/p' man.txt | grep -o -- '--construcao' | wc -l)" = 1 ] ||
    fail "the synopsis names --construcao more than once"
[ "$(grep -c '^       --construcao$' man.txt)" = 1 ] || fail "OPTIONS does not describe --construcao once"
! grep -q 'setsid(1) *(leading' man.txt || fail "a stray setsid(1) in the step's reading"
! grep -qiw 'pole' man.txt "$src/README.md" || fail "the pivot called pole"
grep -q 'o pivo F' help.txt || fail "the help does not call the pivot F"

# make install, staged (as the Makefile's recipe, from a build configured as
# make configures it), writes the desktop entry for its own prefix, ships the
# README's pictures and none of the Debian package's own files; make uninstall
# leaves no file and no folder but the prefix's own.
cmake -S "$src" -B "$work/build" -DZANTIRO_DEBIAN_PACKAGE=OFF > out.txt 2> err.txt || fail "configure for install"
dest="$work/dest"
DESTDIR="$dest" cmake --install "$work/build" --prefix /usr/local > out.txt 2> err.txt || fail "install failed"
[ -x "$dest/usr/local/bin/zantiro" ] || fail "install wrote no /usr/local/bin/zantiro"
grep -qxF Exec=/usr/local/libexec/zantiro/zantiro-menu "$dest/usr/local/share/applications/zantiro.desktop" ||
    fail "the installed desktop entry does not name /usr/local's launcher"
for picture in $pictures; do
    [ -f "$dest/usr/local/share/doc/zantiro/$picture" ] || fail "make install does not ship $picture"
done
debian_only=$(find "$dest" -path '*/lintian/*' -o -name 'changelog.Debian*')
[ -z "$debian_only" ] || fail "make install wrote the Debian package's own files: $debian_only"
make -s -C "$src" uninstall BUILD="$work/build" DESTDIR="$dest" PREFIX=/usr/local > out.txt 2> err.txt ||
    fail "make uninstall failed"
left=$(find "$dest" -mindepth 1 ! -path "$dest/usr" ! -path "$dest/usr/local")
[ -z "$left" ] || fail "make uninstall left: $left"

echo "ok: package $(basename "$deb"), $(wc -c < "$deb") bytes, Depends: $depends"
