#!/usr/bin/env bash
# Sources the bash completion as bash-completion would and asks it what a Tab would offer.
# Every word of the assistant's own command list must be offered after -c once its first letters
# are typed, so the completion cannot fall behind the program.
set -uo pipefail
completion=$1
command_words_header=$2
# shellcheck source=/dev/null
source "$completion"
failures=0

# Fills COMPREPLY as bash does for the words of a command line, the last one being completed.
complete_line() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE="$*"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _orvane orvane "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
}

# expect LINE... -- OFFERED...: exactly these, in any order.
expect() {
  local words=() expected=()
  while [ "$1" != -- ]; do words+=("$1"); shift; done
  shift
  expected=("$@")
  complete_line "${words[@]}"
  local got want
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort)
  want=$(printf '%s\n' "${expected[@]}" | sort)
  if [ "$got" != "$want" ]; then
    echo "orvane ${words[*]:1}<Tab>: expected [${want//$'\n'/|}], got [${got//$'\n'/|}]"
    failures=$((failures + 1))
  fi
}

[ "$(complete -p orvane 2>/dev/null)" = "complete -F _orvane orvane" ] || { echo "no completion registered for orvane"; exit 1; }

expect orvane --ver -- --version
expect orvane --a -- --aide
expect orvane '' -- -c --commande -h --aide --help -V --version --
expect orvane -c mét -- météo 'météo\ à\ '
expect orvane --commande quelle -- 'quelle\ est\ la\ météo\ à\ ' 'quelle\ heure\ est-il'
expect orvane -c 'prévisions\ météo\ d' -- 'prévisions\ météo\ détaillées\ '
expect orvane --commande = mi -- 'mise\ à\ jour'
expect orvane -cla -- '-clance\ ' '-clauncher'
expect orvane -c zzz --
expect orvane -c aide --help -- --help

# The assistant's command words, read from its source: each one is offered from its first letters.
words=$(sed -n '/COMMAND_WORDS{/,/};/p' "$command_words_header" | grep -o '"[^"]*"' | tr -d '"' | sed 's/ *$//')
[ -n "$words" ] || { echo "no command words found in $command_words_header"; exit 1; }
while IFS= read -r word; do
  complete_line orvane -c "${word:0:2}"
  offered=$(printf '%s\n' "${COMPREPLY[@]}" | sed 's/\\ / /g; s/ *$//')
  grep -qxF -- "$word" <<<"$offered" || { echo "command word « $word » not offered after -c ${word:0:2}"; failures=$((failures + 1)); }
done <<<"$words"

[ "$failures" -eq 0 ] || exit 1
echo "bash completion offers the options and the command words"
