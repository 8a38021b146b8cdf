#!/bin/bash
# Elapsed time of the trade model scaled up, run in one process and by a master with two
# servants (three multi-step calculations, extrapolated: METHOD and STEPS, by default Gragg
# 4 6 8). Not a test.
# Usage: [METHOD=euler STEPS="8 9 10"] bench/servants/run.sh [BUILD_DIR] [AREAS] [WARES] [REPEATS];
# KEEP=1 keeps the runs' files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(cd "${1:-$root/build/release}" && pwd)
areas=${2:-24}
wares=${3:-32}
repeats=${4:-3}
method=${METHOD:-gragg}
steps=${STEPS:-4 6 8}

work=$(mktemp -d)
[ -n "${KEEP:-}" ] && echo "work directory: $work" || trap 'rm -rf "$work"' EXIT

# The description with the scaled sets: the example's elements, then the generated ones,
# named as trade_database names them.
elements() {  # first elements..., prefix, size
    local prefix=$1 size=$2; shift 2
    local list="" k=0 e
    for e in "$@"; do list+="\"$e\", "; k=$((k + 1)); done
    while ((k < size)); do k=$((k + 1)); list+="$(printf '"%s%02d", ' "$prefix" "$k")"; done
    echo "${list%, }"
}
area_list=$(elements ar "$areas" dale fen)
ware_list=$(elements wa "$wares" grain cloth tools)
sed -e "s/\"elements\": \[\"dale\", \"fen\"\]/\"elements\": [$area_list]/" \
    -e "s/\"elements\": \[\"grain\", \"cloth\", \"tools\"\]/\"elements\": [$ware_list]/" \
    "$root/models/trade/trade.json" > "$work/trade.json"
"$build/tools/describe" "$work/trade.json" "$work/trade" > /dev/null
cp "$build/models/trade/trade" "$work/trade"
"$build/models/trade/trade_database" "$work/trade.har" "$areas" "$wares"

command_file() {  # name, extra statement
    cat > "$work/$1.cmf" <<CMF
file TRADATA = trade.har ;
updated file TRADATA = $1-upd.har ;
solution file = $1 ;
log file = $1.log ;
method = $method ;
steps = $steps ;
exogenous supf pnum ;
rest endogenous ;
shock supf("toil","dale") = 20 ;
verbal description = Scaled trade model, $method $steps ;
start with MMNZ = 4000000 ;
$2
CMF
}
command_file serial ""
command_file servants "servants = 2 ;"

seconds() {  # Command file
    local start end
    start=$(date +%s.%N)
    (cd "$work" && ./trade -cmf "$1.cmf" > "$1.out" 2>&1) || { echo "$1 run failed:" >&2; tail -5 "$work/$1.out" >&2; exit 1; }
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}

echo "trade scaled to $areas areas and $wares wares, $method $steps; elapsed seconds of $repeats runs each"
for ((k = 1; k <= repeats; k++)); do
    one=$(seconds serial)
    two=$(seconds servants)
    printf 'one process %8.2f   master and two servants %8.2f   ratio %5.2f\n' "$one" "$two" "$(echo "$two / $one" | bc -l)"
done
