# bash completion for orblex(1)
_orblex() {
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    local options="--apply --changes --compile --export --find --format --help --history --init --json --lookup --pick --update --version --where"

    # --apply DIFF [BASE]: the NODEDIFF (or its zip archive) and the list.
    local i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} == --apply ]]; then
            COMPREPLY=($(compgen -f -- "$cur"))
            return 0
        fi
    done
    case $prev in
        --update) COMPREPLY=($(compgen -d -- "$cur")); return 0 ;;   # the inbound folder
        --find | --format) return 0 ;;   # free text
        --export) COMPREPLY=($(compgen -W "binkd csv" -- "$cur")); return 0 ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    fi
    return 0
}
complete -o default -F _orblex orblex
