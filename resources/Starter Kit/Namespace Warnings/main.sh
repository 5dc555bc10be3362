#!/bin/bash
# The namespace's warning events, the most recent last.
#
# Every action gets the window's kubeconfig, context and namespace in KUBECONFIG, CONTEXT and
# NAMESPACE, and the application's kubectl in KUBECTL. KUBECONFIG is empty when the window uses
# kubectl's default kubeconfig.
set -u

args=()
if [ -n "${KUBECONFIG:-}" ]; then args+=(--kubeconfig "$KUBECONFIG"); fi
if [ -n "${CONTEXT:-}" ]; then args+=(--context "$CONTEXT"); fi
columns='LAST SEEN:.lastTimestamp,OBJECT:.involvedObject.kind,NAME:.involvedObject.name,REASON:.reason,MESSAGE:.message'
if [ "${NAMESPACE:-}" = "All Namespaces" ]; then
    args+=(get events --all-namespaces)
    columns="NAMESPACE:.metadata.namespace,$columns"
else
    args+=(get events -n "$NAMESPACE")
fi

"$KUBECTL" "${args[@]}" --field-selector type=Warning --sort-by=.lastTimestamp -o "custom-columns=$columns"
