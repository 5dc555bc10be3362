#!/usr/bin/env bash
# The memory of the running application and of its kubectl children while a window shows a pod
# table of N pods with the normal 30 s refresh on. A timed script, not a test.
#
#   bench/memory_refresh.sh APP [PODS] [SECONDS]      (defaults: 50000 pods, 180 s)
#
# Prints one line per 10 s sample (application RSS, kubectl children and their RSS), then the
# peaks. The fake cluster and the application run with a temporary HOME.
set -euo pipefail
app=${1:?the application binary}
pods=${2:-50000}
seconds=${3:-180}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'kill $app_pid $server_pid 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT

/usr/bin/python3 "$here/demo/fakecluster.py" --port 0 --state "$work/state.json" \
    --kubeconfig "$work/kubeconfig" --seed "pods:$pods" --ready-file "$work/ready" >/dev/null &
server_pid=$!
for _ in $(seq 600); do [ -s "$work/ready" ] && break; sleep 0.1; done
[ -s "$work/ready" ] || { echo "the fake cluster did not start" >&2; exit 1; }

mkdir -p "$work/home"
HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share" \
    XDG_CACHE_HOME="$work/home/.cache" KUBECONFIG="$work/kubeconfig" QT_QPA_PLATFORM=offscreen \
    "$app" >/dev/null 2>&1 &
app_pid=$!

rss_kb() { ps -o rss= -p "$1" 2>/dev/null | tr -d ' ' || true; }
peak_app=0 peak_children=0 peak_count=0
for ((t = 10; t <= seconds; t += 10)); do
    sleep 10
    kill -0 "$app_pid" 2>/dev/null || { echo "the application ended" >&2; exit 1; }
    app_kb=$(rss_kb "$app_pid")
    children=$(pgrep -P "$app_pid" -x kubectl || true)
    count=0 children_kb=0
    for child in $children; do
        count=$((count + 1))
        children_kb=$((children_kb + $(rss_kb "$child" || echo 0)))
    done
    printf '%4d s  application %6d MB  kubectl %2d  kubectl memory %6d MB\n' \
        "$t" $((app_kb / 1024)) "$count" $((children_kb / 1024))
    ((app_kb > peak_app)) && peak_app=$app_kb
    ((children_kb > peak_children)) && peak_children=$children_kb
    ((count > peak_count)) && peak_count=$count
done
printf 'peak: application %d MB, kubectl %d at once, kubectl memory %d MB\n' \
    $((peak_app / 1024)) "$peak_count" $((peak_children / 1024))
