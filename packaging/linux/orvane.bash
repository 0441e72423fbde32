# Bash completion for orvane: its options, and after -c/--commande the assistant's own requests.

# The requests the assistant understands, as one would start typing them. A request that goes on
# with a word of the user's own (a city, a program) ends with a space.
_orvane_requests=(
  "quelle est la météo à "
  "météo"
  "météo à "
  "prévisions météo "
  "prévisions météo détaillées "
  "graphique météo "
  "quelle heure est-il"
  "heure"
  "lance "
  "aide"
  "launcher"
  "mode l"
  "mise à jour"
  "mettre à jour"
  "update"
  "qui est orvane"
  "quitter"
  "exit"
)

_orvane() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
  local lead=""
  COMPREPLY=()

  # `--commande=mét`: bash splits the word at "=", so the value is a word of its own.
  if [[ $cur == "=" && $prev == --commande ]]; then
    cur=""
    prev=--commande
  elif [[ $prev == "=" ]] && ((COMP_CWORD > 1)) && [[ ${COMP_WORDS[COMP_CWORD - 2]} == --commande ]]; then
    prev=--commande
  elif [[ $cur == -c?* ]]; then
    lead=-c
    cur=${cur#-c}
    prev=-c
  fi

  if [[ $prev == -c || $prev == --commande ]]; then
    # A request is one argument: the spaces typed so far are escaped, those offered are too.
    local typed=${cur//\\ / }
    typed=${typed#[\"\']}
    local request ends_open=0
    for request in "${_orvane_requests[@]}"; do
      [[ $request == "$typed"* ]] || continue
      COMPREPLY+=("$lead${request// /\\ }")
      [[ $request == *" " ]] && ends_open=1
    done
    # After "météo à " the city follows in the same argument: no space added behind it.
    ((ends_open)) && compopt -o nospace 2>/dev/null
    return 0
  fi

  local options="-c --commande -h --aide --help -V --version --"
  if [[ $cur == -* || -z $cur ]]; then
    local option
    for option in $options; do
      [[ $option == "$cur"* ]] && COMPREPLY+=("$option")
    done
  fi
  return 0
}
complete -F _orvane orvane
