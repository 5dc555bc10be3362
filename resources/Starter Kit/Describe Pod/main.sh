#!/bin/bash
# Describes a pod: the selected pod that matches the name pattern of config.json, else the first
# matching pod the table shows. Change the pattern (for example "web-*") to aim at one workload.
set -u

args=()
if [ -n "${KUBECONFIG:-}" ]; then args+=(--kubeconfig "$KUBECONFIG"); fi
if [ -n "${CONTEXT:-}" ]; then args+=(--context "$CONTEXT"); fi
args+=(-n "$NAMESPACE")

"$KUBECTL" "${args[@]}" describe pod -- "$POD"
