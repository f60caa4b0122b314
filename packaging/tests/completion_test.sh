#!/usr/bin/env bash
# Sources the bash completion of vireow-link and checks what it offers for a table of command lines.
set -u
completion=${1:?usage: completion_test.sh COMPLETION_FILE}
# shellcheck source=/dev/null
source "$completion"
# File names are offered too: complete in an empty folder so only the words are.
cd "$(mktemp -d)" || exit 1

failures=0
# Each case: the words typed so far (the last is the one being completed) | the words offered.
while IFS='|' read -r line expected; do
    read -r -a COMP_WORDS <<<"$line"
    [[ $line == *' ' ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _vireow_link
    got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | xargs)
    if [[ $got != "$expected" ]]; then
        echo "FAIL: '$line' offered '$got', expected '$expected'"
        failures=$((failures + 1))
    fi
done <<'CASES'
vireow-link rec|records
vireow-link re|read read-page records restore
vireow-link records |export list send
vireow-link records e|export
vireow-link records export --|--job --since
vireow-link --home /tmp/h rec|records
vireow-link --no-backup --model VW-A10 wr|write
vireow-link --h|--help --home
vireow-link --port 3B|3BC
vireow-link --link p|ppdev
vireow-link dump x.dat --p|--partial
vireow-link restore p.dat --|--cfg --pages
vireow-link diff cam|camcorder
vireow-link --model rec|
CASES

# The completion is registered for the command's name.
complete -p vireow-link | grep -q -- '-F _vireow_link' || { echo "FAIL: not registered for vireow-link"; failures=$((failures + 1)); }
[[ $failures -eq 0 ]] && echo "completion: all cases offered what they should"
exit $((failures > 0))
