#!/usr/bin/env bash
# Checks that the project's own includes point down the layers and never up:
#   app → features (weather, tools, update) → session → config → platform → net → unicode → base.
# Prints every include that breaks the rule and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

# What each folder of src/ may include besides itself.
declare -A allowed=(
  [app]="weather tools update session config platform net unicode build_settings.hpp base"
  [weather]="session config platform net unicode build_settings.hpp base"
  [tools]="session config platform net unicode build_settings.hpp base"
  [update]="session config platform net unicode build_settings.hpp base"
  [session]="config platform net unicode build_settings.hpp base"
  [config]="platform net unicode build_settings.hpp base"
  [platform]="net unicode build_settings.hpp base"
  [net]="unicode build_settings.hpp base"
  [unicode]="base"
  [base]=""
)

status=0
while IFS= read -r file; do
  layer=${file#src/}
  layer=${layer%%/*}
  [ "$layer" = "main.cpp" ] && continue
  if [ -z "${allowed[$layer]+set}" ]; then
    echo "$file: folder src/$layer is not in the layer list of $0"
    status=1
    continue
  fi
  while IFS= read -r line; do
    target=${line#*\"}
    target=${target%%\"*}
    top=${target%%/*}
    [ "$top" = "$layer" ] && continue
    ok=0
    for permitted in ${allowed[$layer]}; do
      [ "$top" = "$permitted" ] && ok=1
    done
    if [ $ok -eq 0 ]; then
      echo "$file: includes \"$target\" ($layer may not depend on $top)"
      status=1
    fi
  done < <(grep -E '^\s*#\s*include\s+"' "$file" || true)
done < <(find src -type f \( -name '*.cpp' -o -name '*.hpp' -o -name '*.inc' \) | sort)

if [ $status -eq 0 ]; then
  echo "Includes point down the layers."
fi
exit $status
