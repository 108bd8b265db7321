#!/usr/bin/env bash
# The demo without hardware: a simulated cross on a pseudo-terminal, paired and sent the demo
# programme with tessaroctl, in a fresh demo program folder.
#
#   scripts/demo.sh BIN_DIR DEMO_DIR [--keep-running]
#
# BIN_DIR holds tessaroctl and crosssim. DEMO_DIR is emptied and receives the program folder
# (DEMO_DIR/folder, with the demo programme in Data1/<family>/demo.db for File > Open), the demo
# programme file, the simulator's state and log. With
# --keep-running the simulator stays up for the application; its process id is written to
# DEMO_DIR/crosssim.pid, and the program folder's settings name its port.
set -euo pipefail

bin=$(cd "$1" && pwd)
demo=$2
keep=${3:-}
source_dir=$(cd "$(dirname "$0")/.." && pwd)
cross=LD010-0006

rm -rf "$demo"
mkdir -p "$demo"
demo=$(cd "$demo" && pwd)
folder=$demo/folder

"$bin/crosssim" --cross "$cross" --state "$demo/crosses.json" \
    >"$demo/crosssim.out" 2>"$demo/crosssim.log" &
sim=$!
if [[ "$keep" == --keep-running ]]; then
    echo "$sim" >"$demo/crosssim.pid"
else
    trap 'kill "$sim" 2>/dev/null || true' EXIT
fi

port=
for _ in $(seq 100); do
    port=$(head -n 1 "$demo/crosssim.out" 2>/dev/null || true)
    [[ -n "$port" ]] && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
done
if [[ -z "$port" ]]; then
    echo "demo: the simulator did not start:" >&2
    cat "$demo/crosssim.log" >&2
    exit 1
fi

ctl() { "$bin/tessaroctl" --data-dir "$folder" "$@"; }

echo "== The simulated cross $cross answers on $port"
echo "== The demo programme, made from data/demo/demo-programme.json"
ctl programme import "$source_dir/data/demo/demo-programme.json" "$demo/demo.db"
ctl programme show "$demo/demo.db"

# The port as the port settings window stores it when set by hand.
settings=$folder/tiaoping.ini
awk -v port="$port" '
    BEGIN { IGNORECASE = 1 }
    /^\[/ { insystem = (tolower($0) ~ /^\[system\]/) }
    insystem && tolower($0) ~ /^(portpath|manualport)=/ { next }
    { print }
    tolower($0) ~ /^\[system\]/ { print "portpath=" port; print "manualport=1" }
' "$settings" >"$settings.new"
mv "$settings.new" "$settings"

echo "== Pairing $cross"
ctl pair "$cross"
# The demo programme also lies where the application's File > Open > NORMAL PROGRAMME looks
# for the programmes of this cross's family.
family=$(ctl crosses | awk -v cross="$cross" '$1 == cross { print $3 }')
ctl programme import "$source_dir/data/demo/demo-programme.json" \
    "$folder/Data1/$family/demo.db" >/dev/null
echo "== Sending the demo programme"
ctl send "$demo/demo.db"

echo
echo "== What the simulated cross now shows"
"$bin/crosssim" --state "$demo/crosses.json" --draw "$cross" --kind normal
echo
echo "== The history record"
ctl history
