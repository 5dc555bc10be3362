#!/bin/bash
# A shell in the chosen container, in a terminal window of its own: bash when the image has it,
# else sh.
set -u

args=()
if [ -n "${KUBECONFIG:-}" ]; then args+=(--kubeconfig "$KUBECONFIG"); fi
if [ -n "${CONTEXT:-}" ]; then args+=(--context "$CONTEXT"); fi
args+=(-n "$NAMESPACE")

exec "$KUBECTL" "${args[@]}" exec -it "$POD" -c "$CONTAINER" -- sh -c 'command -v bash >/dev/null && exec bash || exec sh'
