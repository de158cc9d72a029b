#!/usr/bin/env bash
# The shell completion of a program knows every option its --help lists, in bash (run, as
# bash-completion runs it, on the command lines typed so far) and in zsh (named in its
# _arguments, and the file parses). For moxtally-report also the values of --mode and
# --format, and files (a directory or a report file) for DIR, -o, --compare and NEW.
#   check_completion.sh PROGRAM BASH_COMPLETION ZSH_COMPLETION
set -euo pipefail
program=$1
bash_completion=$2
zsh_completion=$3
name=$(basename "$program")
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The options of --help: each line that begins, indented, with an option, up to its text.
mapfile -t options < <("$program" --help | sed -n 's/^ \{1,\}\(-[^ ].*\)$/\1/p' |
  sed 's/  .*//' | grep -o -- '--\?[A-Za-z][A-Za-z-]*' | sort -u)
((${#options[@]} > 3)) || { echo "FAIL: found no options in $name --help" >&2; exit 1; }

source /usr/share/bash-completion/bash_completion
source "$bash_completion"
function=$(complete -p "$name" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
# Prints the candidates for the last word of the command line given, one a line.
complete_line() {
  COMP_WORDS=("$name" "$@")
  COMP_CWORD=$#
  COMP_LINE="$name $*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" "$name" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}
expect_line() {
  local expected=$1
  shift
  local got
  got=$(complete_line "$@" | paste -sd ' ')
  [[ $got == "$expected" ]] || fail "bash: '$name $*' offers '$got', not '$expected'"
}

offered=$(complete_line -)
zsh_words=$(grep -o -- '--\?[A-Za-z][A-Za-z-]*' "$zsh_completion" | sort -u)
for option in "${options[@]}"; do
  grep -qxF -- "$option" <<<"$offered" || fail "bash does not offer $option"
  grep -qxF -- "$option" <<<"$zsh_words" || fail "zsh does not name $option"
done
zsh -n "$zsh_completion" || fail "zsh cannot parse $zsh_completion"

if [[ $name == moxtally-report ]]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir "$work/sub"
  touch "$work/report.txt"
  cd "$work"
  expect_line "1 2 3 4" --mode ""
  expect_line "ncdu report" --format ""
  expect_line "ncdu" --format=n
  expect_line "report.txt sub" ""
  expect_line "report.txt sub" -o ""
  expect_line "report.txt sub" --compare ""
  expect_line "report.txt sub" --compare old.txt ""
fi
((failures == 0)) || exit 1
echo "$name: ${#options[@]} options completed in bash and zsh"
