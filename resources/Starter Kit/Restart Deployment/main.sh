#!/bin/bash
# Restarts the selected deployment's pods with a rolling update, after the confirmation that
# config.json asks for.
set -u

args=()
if [ -n "${KUBECONFIG:-}" ]; then args+=(--kubeconfig "$KUBECONFIG"); fi
if [ -n "${CONTEXT:-}" ]; then args+=(--context "$CONTEXT"); fi
args+=(-n "$NAMESPACE")

"$KUBECTL" "${args[@]}" rollout restart "deployment/$DEPLOYMENT"
