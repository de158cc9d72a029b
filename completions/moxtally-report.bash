# bash completion for moxtally-report                      -*- shell-script -*-
# Options and their values, files for the options that name one, directories for DIR (and,
# with --compare, a saved report or a directory for NEW). Installed as
# /usr/share/bash-completion/completions/moxtally-report.

_moxtally_report()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -m | --mode)
            COMPREPLY=($(compgen -W '1 2 3 4' -- "$cur"))
            return
            ;;
        --format)
            COMPREPLY=($(compgen -W 'report ncdu' -- "$cur"))
            return
            ;;
        -o | --output | --compare | --exclude-from)
            _filedir
            return
            ;;
        -j | --threads | --top | --mask | --exclude)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-m --mode --mask --count-links --disk-usage -j --threads
            -o --output --format --exclude --exclude-from --progress --no-progress
            --compare --subtree --top --si
            -h --help -V --version --' -- "$cur"))
        return
    fi
    local word
    for word in "${words[@]:1:cword-1}"; do
        if [[ $word == --compare || $word == --compare=* ]]; then
            _filedir
            return
        fi
    done
    _filedir -d
} &&
    complete -F _moxtally_report moxtally-report
