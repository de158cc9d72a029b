# bash completion for moxtally-report                      -*- shell-script -*-
# Options and their values, files for the options that name one, a directory or a report file
# for DIR (with --compare, for NEW). Installed as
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
            --compare --subtree --top --si --force
            -h --help -V --version --' -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _moxtally_report moxtally-report
