#!/bin/sh
# The desktop menu's launcher, laid out as installed (libexec/zantiro beside
# bin/zantiro). In a terminal, with the desktop entry's keyboard action, it
# makes the documents folder's zantiro/ folder, runs the program there and,
# after the summary, keeps the terminal until a key is pressed. Without a
# documents folder the run's folder is ~/zantiro.
. "$(dirname "$0")/common.inc"
. "$(dirname "$0")/terminal.inc"
command -v xdg-user-dir > /dev/null ||
    { echo "skip: no xdg-user-dir here (scripts/setup build installs xdg-user-dirs)"; exit 77; }

program=$(readlink -f "$ZANTIRO")
prefix="$work/prefix"
mkdir -p "$prefix/bin" "$prefix/libexec/zantiro"
ln -s "$program" "$prefix/bin/zantiro"
cp "$(dirname "$0")/../../packaging/zantiro-menu" "$prefix/libexec/zantiro/"
menu="$prefix/libexec/zantiro/zantiro-menu"

home="$work/home"
mkdir -p "$home/.config"
# shellcheck disable=SC2016
printf 'XDG_DOCUMENTS_DIR="$HOME/Documentos"\n' > "$home/.config/user-dirs.dirs"
cd "$work"
start_terminal "-u XDG_CONFIG_HOME HOME=$home"
start_in_terminal "$menu 0.01 0 teclado"
wait_pane 'Pressione uma tecla para continuar'
wait_raw banner
type_keys x
wait_pane '1o. ponto'
type_keys -- '-2 0 -2 1 0 -2 0 1 1 -2' Enter
wait_pane 'Pressione uma tecla para fechar'
pane | grep -qF "Arquivos em $home/Documentos/zantiro. Pressione uma tecla para fechar" ||
    fail "the last line does not name the folder"
wait_raw "final key"
[ ! -e status.txt ] || fail "the launcher ended without waiting for a key"
type_keys x
wait_status "final key"
[ "$status" = 0 ] || fail "launcher status $status"
check_settings "final key"
pane | grep -q 'Elipse' || fail "no summary on the terminal"

folder="$home/Documentos/zantiro"
ellipse_record 1 | cmp -s - "$folder/zantiro.txt" || fail "the record is not in $folder/zantiro.txt"
[ -f "$folder/zantiro-001.png" ] || fail "the picture is not in $folder"
[ ! -e "$work/zantiro.txt" ] || fail "the program ran in the terminal's folder"

# No documents folder (xdg-user-dir then names the home folder), and no
# terminal to wait on: ~/zantiro is made, the prompt shown, and no key awaited.
home2="$work/home2"
mkdir "$home2"
env -u XDG_CONFIG_HOME HOME="$home2" "$menu" --version < /dev/null > out.txt 2> err.txt ||
    fail "launcher without a terminal: status $?"
[ -d "$home2/zantiro" ] || fail "no ~/zantiro made"
printf 'zantiro %s\n\nArquivos em %s. Pressione uma tecla para fechar\n' \
    "$("$program" --version | sed 's/^zantiro //')" "$home2/zantiro" |
    cmp -s - out.txt || fail "launcher output without a terminal"
echo "ok: the menu launcher runs in its folder and waits for a key"
