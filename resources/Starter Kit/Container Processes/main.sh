#!/bin/bash
# The processes running in the chosen container (switch on a container in the pods table's
# Containers column first). Images without ps cannot show them.
set -u

args=()
if [ -n "${KUBECONFIG:-}" ]; then args+=(--kubeconfig "$KUBECONFIG"); fi
if [ -n "${CONTEXT:-}" ]; then args+=(--context "$CONTEXT"); fi
args+=(-n "$NAMESPACE")

"$KUBECTL" "${args[@]}" exec "$POD" -c "$CONTAINER" -- ps -ef
