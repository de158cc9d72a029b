# bash completion for moxtally                             -*- shell-script -*-
# Options, and directories and saved reports for DIR, FILE and --compare's OLD and NEW.
# Installed as /usr/share/bash-completion/completions/moxtally.

_moxtally()
{
    local cur prev words cword
    _init_completion || return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--compare -h --help -V --version --' -- "$cur"))
        return
    fi
    _filedir
} &&
    complete -F _moxtally moxtally
