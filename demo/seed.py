"""Seed objects for the fake cluster.

The default seed covers every kind the desktop client lists, with the awkward
cases real clusters produce: multi-container pods, a crash loop, a Pending pod
without containerStatuses, finished jobs, fields that are simply absent, and one
pod name used in two namespaces.

The time stamps are written below as they lie around SEED_PRESENT, and build()
moves every one of them by the same amount, so that SEED_PRESENT becomes the
moment of seeding: the newest objects are minutes old, the cluster itself some
weeks. Outputs stay reproducible through shift_text(), which moves a written
time stamp (or every one in a text) the same way.
"""

import datetime
import re
import uuid

NAMESPACES = ("default", "kube-system", "staging")
_UID_NS = uuid.UUID("8b6f1f5e-2d5c-4a55-9a53-6f0f0c9d1e11")


# The moment the written time stamps are seen from: ten minutes after the newest of them.
SEED_PRESENT = datetime.datetime(2024, 3, 5, 16, 10, tzinfo=datetime.timezone.utc)
_STAMP = re.compile(r"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(\.\d+)?Z")


def seeding_time(now=None):
    """The moment a seed is made for: `now` (or the present), in whole seconds, in UTC."""
    now = now or datetime.datetime.now(datetime.timezone.utc)
    return now.astimezone(datetime.timezone.utc).replace(microsecond=0)


def shift_text(text, seeded_at):
    """`text` with each written time stamp moved as build() moves it for a seed made at `seeded_at`."""
    offset = seeded_at - SEED_PRESENT

    def moved(match):
        written = datetime.datetime.strptime(match.group(1), "%Y-%m-%dT%H:%M:%S").replace(
            tzinfo=datetime.timezone.utc)
        return (written + offset).strftime("%Y-%m-%dT%H:%M:%S") + (match.group(2) or "") + "Z"

    return _STAMP.sub(moved, text)


def _shifted(value, seeded_at):
    if isinstance(value, dict):
        return {k: _shifted(v, seeded_at) for k, v in value.items()}
    if isinstance(value, list):
        return [_shifted(v, seeded_at) for v in value]
    if isinstance(value, str) and _STAMP.fullmatch(value):
        return shift_text(value, seeded_at)
    return value


def uid(kind, namespace, name):
    return str(uuid.uuid5(_UID_NS, "%s/%s/%s" % (kind, namespace or "", name)))


def _meta(kind, name, namespace=None, created="2024-03-01T08:00:00Z", labels=None, owner=None, **extra):
    m = {"name": name, "uid": uid(kind, namespace, name), "creationTimestamp": created}
    if namespace:
        m["namespace"] = namespace
    if labels:
        m["labels"] = dict(labels)
    if owner:
        okind, oname = owner
        m["ownerReferences"] = [{
            "apiVersion": "batch/v1" if okind in ("Job", "CronJob") else "apps/v1",
            "kind": okind, "name": oname, "uid": uid(okind, namespace, oname),
            "controller": True, "blockOwnerDeletion": True}]
    m.update(extra)
    return m


def namespace(name, created="2024-01-10T09:00:00Z"):
    return {"apiVersion": "v1", "kind": "Namespace",
            "metadata": _meta("Namespace", name, created=created,
                              labels={"kubernetes.io/metadata.name": name}),
            "spec": {"finalizers": ["kubernetes"]}, "status": {"phase": "Active"}}


def _running(name, image, ready=True, restarts=0, started="2024-03-01T08:00:05Z"):
    return {"name": name, "image": image, "imageID": "docker.io/library/%s" % image,
            "ready": ready, "started": True, "restartCount": restarts,
            "state": {"running": {"startedAt": started}}}


def _pod_ip(ns, name):
    n = uuid.UUID(uid("Pod", ns, name)).int
    return "10.244.%d.%d" % (n % 200, 2 + (n >> 8) % 250)


def pod(name, ns, containers, statuses=None, phase="Running", created="2024-03-01T08:00:00Z",
        labels=None, owner=None, start="2024-03-01T08:00:02Z", node="node-1", conditions=None):
    spec = {"containers": [{"name": c, "image": img, "resources": {}} for c, img in containers],
            "restartPolicy": "Always", "serviceAccountName": "default", "dnsPolicy": "ClusterFirst"}
    status = {"phase": phase}
    if node:
        spec["nodeName"] = node
        status.update({"hostIP": "192.0.2.11", "podIP": _pod_ip(ns, name)})
    if start:
        status["startTime"] = start
    if conditions:
        status["conditions"] = conditions
    if statuses is not None:
        status["containerStatuses"] = statuses
    return {"apiVersion": "v1", "kind": "Pod",
            "metadata": _meta("Pod", name, ns, created, labels, owner), "spec": spec, "status": status}


def _pods():
    web_labels = {"app": "web", "pod-template-hash": "7d4b9c8f6"}
    crash = _running("api", "example/api:1.4", ready=False, restarts=7)
    crash["state"] = {"waiting": {"reason": "CrashLoopBackOff",
                                  "message": "back-off 5m0s restarting failed container=api"}}
    crash["lastState"] = {"terminated": {"exitCode": 1, "reason": "Error",
                                         "startedAt": "2024-03-02T10:00:00Z", "finishedAt": "2024-03-02T10:00:03Z"}}
    crash["started"] = False
    done = {"name": "backup", "image": "example/backup:2", "ready": False, "started": False, "restartCount": 0,
            "state": {"terminated": {"exitCode": 0, "reason": "Completed",
                                     "startedAt": "2024-03-03T02:00:04Z", "finishedAt": "2024-03-03T02:01:10Z"}}}
    return [
        pod("web-7d4b9c8f6-abcde", "default", [("nginx", "nginx:1.25"), ("log-shipper", "fluent-bit:2.2")],
            [_running("nginx", "nginx:1.25"), _running("log-shipper", "fluent-bit:2.2", restarts=1)],
            created="2024-03-01T08:00:00Z", labels=web_labels, owner=("ReplicaSet", "web-7d4b9c8f6"),
            start="2024-03-01T08:00:01Z"),
        pod("web-7d4b9c8f6-fghij", "default", [("nginx", "nginx:1.25"), ("log-shipper", "fluent-bit:2.2")],
            [_running("nginx", "nginx:1.25"), _running("log-shipper", "fluent-bit:2.2")],
            created="2024-03-01T08:00:10Z", labels=web_labels, owner=("ReplicaSet", "web-7d4b9c8f6"),
            start="2024-03-01T08:00:11Z"),
        pod("api-5c6d7e8f9-klmno", "default", [("api", "example/api:1.4"), ("proxy", "envoy:1.29")],
            [crash, _running("proxy", "envoy:1.29")],
            created="2024-03-02T09:30:00Z", labels={"app": "api", "pod-template-hash": "5c6d7e8f9"},
            owner=("ReplicaSet", "api-5c6d7e8f9"), start="2024-03-02T09:30:02Z"),
        pod("worker-pending", "default", [("worker", "example/worker:0.9")], None, phase="Pending",
            created="2024-03-04T12:00:00Z", labels={"app": "worker"}, start=None, node=None,
            conditions=[{"type": "PodScheduled", "status": "False", "reason": "Unschedulable",
                         "message": "0/1 nodes are available: 1 Insufficient memory."}]),
        pod("backup-manual-001-x7k2p", "default", [("backup", "example/backup:2")], [done], phase="Succeeded",
            created="2024-03-03T02:00:00Z", labels={"job-name": "backup-manual-001"},
            owner=("Job", "backup-manual-001"), start="2024-03-03T02:00:01Z"),
        pod("debug", "default", [("shell", "busybox:1.36")], [_running("shell", "busybox:1.36")],
            created="2024-03-05T15:00:00Z", start="2024-03-05T15:00:01Z"),
        pod("coredns-6f6b679f8f-2xk9q", "kube-system", [("coredns", "coredns:1.11.1")],
            [_running("coredns", "coredns:1.11.1")], created="2024-01-10T09:01:00Z",
            labels={"k8s-app": "kube-dns", "pod-template-hash": "6f6b679f8f"},
            owner=("ReplicaSet", "coredns-6f6b679f8f"), start="2024-01-10T09:01:01Z"),
        pod("kube-proxy-8hz4w", "kube-system", [("kube-proxy", "kube-proxy:v1.32.2")],
            [_running("kube-proxy", "kube-proxy:v1.32.2", restarts=2)], created="2024-01-10T09:00:30Z",
            labels={"k8s-app": "kube-proxy"}, owner=("DaemonSet", "kube-proxy"), start="2024-01-10T09:00:31Z"),
        pod("web-6b5c4d3e2-pqrst", "staging", [("nginx", "nginx:1.24")], [_running("nginx", "nginx:1.24")],
            created="2024-02-20T11:00:00Z", labels={"app": "web", "pod-template-hash": "6b5c4d3e2"},
            owner=("ReplicaSet", "web-6b5c4d3e2"), start="2024-02-20T11:00:01Z"),
        pod("debug", "staging", [("shell", "busybox:1.36")], [_running("shell", "busybox:1.36", ready=False)],
            created="2024-03-05T16:00:00Z", start="2024-03-05T16:00:01Z"),
    ]


def _template(labels, containers, node_selector=None):
    spec = {"containers": [{"name": c, "image": i} for c, i in containers]}
    if node_selector:
        spec["nodeSelector"] = node_selector
    return {"metadata": {"labels": dict(labels)}, "spec": spec}


def deployment(name, ns, replicas, status, labels, containers, created):
    return {"apiVersion": "apps/v1", "kind": "Deployment",
            "metadata": _meta("Deployment", name, ns, created, labels, generation=1),
            "spec": {"replicas": replicas, "selector": {"matchLabels": dict(labels)},
                     "template": _template(labels, containers),
                     "strategy": {"type": "RollingUpdate",
                                  "rollingUpdate": {"maxUnavailable": "25%", "maxSurge": "25%"}}},
            "status": dict(status, observedGeneration=1)}


def replicaset(name, ns, deploy, replicas, status, labels, containers, created):
    return {"apiVersion": "apps/v1", "kind": "ReplicaSet",
            "metadata": _meta("ReplicaSet", name, ns, created, labels, ("Deployment", deploy)),
            "spec": {"replicas": replicas, "selector": {"matchLabels": dict(labels)},
                     "template": _template(labels, containers)},
            "status": status}


def daemonset(name, ns, numbers, labels, containers, node_selector, created):
    return {"apiVersion": "apps/v1", "kind": "DaemonSet",
            "metadata": _meta("DaemonSet", name, ns, created, labels),
            "spec": {"selector": {"matchLabels": dict(labels)},
                     "template": _template(labels, containers, node_selector)},
            "status": numbers}


def service(name, ns, typ, cluster_ip, ports, created, selector=None, ingress=None):
    spec = {"type": typ, "ports": ports}
    if cluster_ip:
        spec.update({"clusterIP": cluster_ip, "clusterIPs": [cluster_ip]})
    if selector:
        spec["selector"] = selector
    status = {"loadBalancer": {}}
    if ingress:
        status["loadBalancer"]["ingress"] = ingress
    if not ports:
        del spec["ports"]
    return {"apiVersion": "v1", "kind": "Service", "metadata": _meta("Service", name, ns, created),
            "spec": spec, "status": status}


def endpoints(name, ns, subsets, created):
    obj = {"apiVersion": "v1", "kind": "Endpoints", "metadata": _meta("Endpoints", name, ns, created)}
    if subsets is not None:
        obj["subsets"] = subsets
    return obj


def _addr(pod_name, ns):
    return {"ip": _pod_ip(ns, pod_name), "nodeName": "node-1",
            "targetRef": {"kind": "Pod", "name": pod_name, "namespace": ns, "uid": uid("Pod", ns, pod_name)}}


def _apps():
    web = {"app": "web"}
    out = [
        deployment("web", "default", 2, {"replicas": 2, "readyReplicas": 2, "updatedReplicas": 2,
                                         "availableReplicas": 2}, web,
                   [("nginx", "nginx:1.25"), ("log-shipper", "fluent-bit:2.2")], "2024-02-01T10:00:00Z"),
        deployment("api", "default", 1, {"replicas": 1, "updatedReplicas": 1, "unavailableReplicas": 1},
                   {"app": "api"}, [("api", "example/api:1.4"), ("proxy", "envoy:1.29")], "2024-03-02T09:29:00Z"),
        deployment("coredns", "kube-system", 1, {"replicas": 1, "readyReplicas": 1, "updatedReplicas": 1,
                                                 "availableReplicas": 1}, {"k8s-app": "kube-dns"},
                   [("coredns", "coredns:1.11.1")], "2024-01-10T09:00:10Z"),
        deployment("web", "staging", 1, {"replicas": 1, "readyReplicas": 1, "updatedReplicas": 1,
                                         "availableReplicas": 1}, web, [("nginx", "nginx:1.24")],
                   "2024-02-20T10:59:00Z"),
        replicaset("web-7d4b9c8f6", "default", "web", 2,
                   {"replicas": 2, "fullyLabeledReplicas": 2, "readyReplicas": 2, "availableReplicas": 2,
                    "observedGeneration": 1}, dict(web, **{"pod-template-hash": "7d4b9c8f6"}),
                   [("nginx", "nginx:1.25"), ("log-shipper", "fluent-bit:2.2")], "2024-03-01T07:59:50Z"),
        # A scaled-down old revision: the API omits zero counts, so only "replicas" is present.
        replicaset("web-5f6a7b8c9", "default", "web", 0, {"replicas": 0, "observedGeneration": 2},
                   dict(web, **{"pod-template-hash": "5f6a7b8c9"}), [("nginx", "nginx:1.24")],
                   "2024-02-01T10:00:00Z"),
        replicaset("api-5c6d7e8f9", "default", "api", 1, {"replicas": 1, "fullyLabeledReplicas": 1,
                                                          "observedGeneration": 1},
                   {"app": "api", "pod-template-hash": "5c6d7e8f9"},
                   [("api", "example/api:1.4"), ("proxy", "envoy:1.29")], "2024-03-02T09:29:00Z"),
        replicaset("coredns-6f6b679f8f", "kube-system", "coredns", 1,
                   {"replicas": 1, "fullyLabeledReplicas": 1, "readyReplicas": 1, "availableReplicas": 1,
                    "observedGeneration": 1}, {"k8s-app": "kube-dns", "pod-template-hash": "6f6b679f8f"},
                   [("coredns", "coredns:1.11.1")], "2024-01-10T09:00:10Z"),
        replicaset("web-6b5c4d3e2", "staging", "web", 1,
                   {"replicas": 1, "fullyLabeledReplicas": 1, "readyReplicas": 1, "availableReplicas": 1,
                    "observedGeneration": 1}, dict(web, **{"pod-template-hash": "6b5c4d3e2"}),
                   [("nginx", "nginx:1.24")], "2024-02-20T10:59:00Z"),
        daemonset("kube-proxy", "kube-system",
                  {"desiredNumberScheduled": 1, "currentNumberScheduled": 1, "numberReady": 1,
                   "updatedNumberScheduled": 1, "numberAvailable": 1, "numberMisscheduled": 0,
                   "observedGeneration": 1}, {"k8s-app": "kube-proxy"}, [("kube-proxy", "kube-proxy:v1.32.2")],
                  {"kubernetes.io/os": "linux"}, "2024-01-10T09:00:20Z"),
        # No node matches this selector: nothing scheduled, and the zero counts are absent.
        daemonset("gpu-exporter", "default",
                  {"desiredNumberScheduled": 0, "currentNumberScheduled": 0, "numberReady": 0,
                   "numberMisscheduled": 0, "observedGeneration": 1}, {"app": "gpu-exporter"},
                  [("exporter", "example/gpu-exporter:0.3")], {"accelerator": "nvidia", "kubernetes.io/os": "linux"},
                  "2024-02-15T13:00:00Z"),
        daemonset("node-agent", "staging",
                  {"desiredNumberScheduled": 3, "currentNumberScheduled": 3, "numberReady": 2,
                   "updatedNumberScheduled": 3, "numberAvailable": 2, "numberUnavailable": 1,
                   "numberMisscheduled": 0, "observedGeneration": 1}, {"app": "node-agent"},
                  [("agent", "example/agent:5.1")], None, "2024-02-21T08:00:00Z"),
    ]
    return out


def _network():
    return [
        service("kubernetes", "default", "ClusterIP", "10.96.0.1",
                [{"name": "https", "port": 443, "protocol": "TCP", "targetPort": 6443}], "2024-01-10T09:00:00Z"),
        service("web", "default", "NodePort", "10.96.12.40",
                [{"name": "http", "port": 80, "protocol": "TCP", "targetPort": 8080, "nodePort": 30080}],
                "2024-02-01T10:00:00Z", selector={"app": "web"}),
        service("api-public", "default", "LoadBalancer", "10.96.30.7",
                [{"name": "https", "port": 443, "protocol": "TCP", "targetPort": 8443, "nodePort": 31443}],
                "2024-03-02T09:29:00Z", selector={"app": "api"},
                ingress=[{"hostname": "api-public.lb.example.test"}]),
        service("api-internal", "default", "LoadBalancer", "10.96.30.8",
                [{"name": "grpc", "port": 9090, "protocol": "TCP", "targetPort": 9090, "nodePort": 32090}],
                "2024-03-02T09:29:30Z", selector={"app": "api"}),
        service("legacy-db", "default", "ExternalName", None, [], "2024-02-10T12:00:00Z"),
        service("kube-dns", "kube-system", "ClusterIP", "10.96.0.10",
                [{"name": "dns", "port": 53, "protocol": "UDP", "targetPort": 53},
                 {"name": "dns-tcp", "port": 53, "protocol": "TCP", "targetPort": 53},
                 {"name": "metrics", "port": 9153, "protocol": "TCP", "targetPort": 9153}],
                "2024-01-10T09:00:10Z", selector={"k8s-app": "kube-dns"}),
        service("web", "staging", "ClusterIP", "10.96.50.2",
                [{"name": "http", "port": 80, "protocol": "TCP", "targetPort": 8080}], "2024-02-20T10:59:00Z",
                selector={"app": "web"}),
        endpoints("kubernetes", "default", [{"addresses": [{"ip": "192.0.2.10"}],
                                             "ports": [{"name": "https", "port": 6443, "protocol": "TCP"}]}],
                  "2024-01-10T09:00:00Z"),
        endpoints("web", "default", [{"addresses": [_addr("web-7d4b9c8f6-abcde", "default"),
                                                    _addr("web-7d4b9c8f6-fghij", "default")],
                                      "ports": [{"name": "http", "port": 8080, "protocol": "TCP"}]}],
                  "2024-02-01T10:00:00Z"),
        endpoints("api-public", "default",
                  [{"notReadyAddresses": [_addr("api-5c6d7e8f9-klmno", "default")],
                    "ports": [{"name": "https", "port": 8443, "protocol": "TCP"}]}], "2024-03-02T09:29:00Z"),
        endpoints("api-internal", "default", None, "2024-03-02T09:29:30Z"),
        endpoints("kube-dns", "kube-system",
                  [{"addresses": [_addr("coredns-6f6b679f8f-2xk9q", "kube-system")],
                    "ports": [{"name": "dns", "port": 53, "protocol": "UDP"},
                              {"name": "dns-tcp", "port": 53, "protocol": "TCP"},
                              {"name": "metrics", "port": 9153, "protocol": "TCP"}]}], "2024-01-10T09:00:10Z"),
        endpoints("web", "staging", [{"addresses": [_addr("web-6b5c4d3e2-pqrst", "staging")],
                                      "ports": [{"name": "http", "port": 8080, "protocol": "TCP"}]}],
                  "2024-02-20T10:59:00Z"),
    ]


def cronjob(name, ns, schedule, suspend, containers, created, last=None, active=None):
    status = {}
    if last:
        status["lastScheduleTime"] = last
        status["lastSuccessfulTime"] = last
    if active:
        status["active"] = [{"kind": "Job", "apiVersion": "batch/v1", "name": j, "namespace": ns,
                             "uid": uid("Job", ns, j)} for j in active]
    return {"apiVersion": "batch/v1", "kind": "CronJob", "metadata": _meta("CronJob", name, ns, created),
            "spec": {"schedule": schedule, "suspend": suspend, "concurrencyPolicy": "Forbid",
                     "successfulJobsHistoryLimit": 3, "failedJobsHistoryLimit": 1,
                     "jobTemplate": {"metadata": {"labels": {"app": name}},
                                     "spec": {"backoffLimit": 2, "template": {
                                         "metadata": {"labels": {"app": name}},
                                         "spec": {"restartPolicy": "OnFailure", "containers": [
                                             {"name": c, "image": i, "args": ["--run", name]}
                                             for c, i in containers]}}}}},
            "status": status}


def job(name, ns, created, status, owner=None, completions=1):
    return {"apiVersion": "batch/v1", "kind": "Job",
            "metadata": _meta("Job", name, ns, created, {"job-name": name}, owner),
            "spec": {"completions": completions, "parallelism": 1, "backoffLimit": 2,
                     "template": {"metadata": {"labels": {"job-name": name}},
                                  "spec": {"restartPolicy": "Never",
                                           "containers": [{"name": "main", "image": "example/batch:1"}]}}},
            "status": status}


def _batch():
    return [
        cronjob("nightly-backup", "default", "0 2 * * *", False, [("backup", "example/backup:2")],
                "2024-02-01T00:00:00Z", last="2024-03-05T02:00:00Z"),
        cronjob("cleanup", "default", "*/30 * * * *", False, [("cleanup", "example/cleanup:1"),
                                                              ("notify", "example/notify:1")],
                "2024-02-05T00:00:00Z", last="2024-03-05T12:30:00Z", active=["cleanup-28493070"]),
        cronjob("weekly-report", "staging", "0 6 * * 1", True, [("report", "example/report:3")],
                "2024-02-20T12:00:00Z"),
        job("backup-manual-001", "default", "2024-03-03T02:00:00Z",
            {"succeeded": 1, "ready": 0, "startTime": "2024-03-03T02:00:00Z",
             "completionTime": "2024-03-03T02:01:12Z",
             "conditions": [{"type": "SuccessCriteriaMet", "status": "True", "reason": "CompletionsReached",
                             "lastTransitionTime": "2024-03-03T02:01:12Z"},
                            {"type": "Complete", "status": "True", "reason": "CompletionsReached",
                             "lastTransitionTime": "2024-03-03T02:01:12Z"}]}),
        job("cleanup-28493070", "default", "2024-03-05T12:30:00Z",
            {"active": 1, "ready": 1, "startTime": "2024-03-05T12:30:00Z"}, owner=("CronJob", "cleanup")),
        # Three completions wanted, two done, the third still running.
        job("reindex-shards", "default", "2024-03-04T20:00:00Z",
            {"succeeded": 2, "active": 1, "ready": 1, "startTime": "2024-03-04T20:00:00Z"}, completions=3),
        job("migrate-schema", "staging", "2024-02-22T09:00:00Z",
            {"failed": 3, "ready": 0, "startTime": "2024-02-22T09:00:00Z",
             "conditions": [{"type": "FailureTarget", "status": "True", "reason": "BackoffLimitExceeded",
                             "message": "Job has reached the specified backoff limit",
                             "lastTransitionTime": "2024-02-22T09:03:00Z"},
                            {"type": "Failed", "status": "True", "reason": "BackoffLimitExceeded",
                             "message": "Job has reached the specified backoff limit",
                             "lastTransitionTime": "2024-02-22T09:03:00Z"}]}, completions=1),
    ]


def _config():
    out = []
    for ns in NAMESPACES:
        out.append({"apiVersion": "v1", "kind": "ConfigMap",
                    "metadata": _meta("ConfigMap", "kube-root-ca.crt", ns, "2024-01-10T09:00:05Z"),
                    "data": {"ca.crt": "-----BEGIN CERTIFICATE-----\nMIIFAKE\n-----END CERTIFICATE-----\n"}})
        sa = {"apiVersion": "v1", "kind": "ServiceAccount",
              "metadata": _meta("ServiceAccount", "default", ns, "2024-01-10T09:00:05Z")}
        out.append(sa)
    out += [
        {"apiVersion": "v1", "kind": "ConfigMap", "metadata": _meta("ConfigMap", "app-config", "default",
                                                                      "2024-02-01T09:59:00Z"),
         "data": {"LOG_LEVEL": "info", "FEATURE_X": "on", "settings.json": "{\"retries\": 3}\n"}},
        {"apiVersion": "v1", "kind": "ConfigMap", "metadata": _meta("ConfigMap", "empty-config", "default",
                                                                      "2024-02-11T09:00:00Z")},
        {"apiVersion": "v1", "kind": "ConfigMap", "metadata": _meta("ConfigMap", "coredns", "kube-system",
                                                                      "2024-01-10T09:00:08Z"),
         "data": {"Corefile": ".:53 {\n    errors\n    forward . /etc/resolv.conf\n}\n"}},
        {"apiVersion": "v1", "kind": "Secret", "type": "Opaque",
         "metadata": _meta("Secret", "db-credentials", "default", "2024-02-01T09:58:00Z"),
         "data": {"username": "YXBw", "password": "czNjcjN0"}},
        {"apiVersion": "v1", "kind": "Secret", "type": "kubernetes.io/tls",
         "metadata": _meta("Secret", "web-tls", "default", "2024-02-01T09:58:30Z"),
         "data": {"tls.crt": "LS0tLS1GQUtFLS0tLS0=", "tls.key": "LS0tLS1GQUtFLS0tLS0="}},
        {"apiVersion": "v1", "kind": "Secret", "type": "Opaque",
         "metadata": _meta("Secret", "placeholder", "default", "2024-02-12T09:00:00Z")},
        {"apiVersion": "v1", "kind": "Secret", "type": "kubernetes.io/service-account-token",
         "metadata": _meta("Secret", "builder-token", "staging", "2024-02-20T09:00:00Z",
                           annotations={"kubernetes.io/service-account.name": "builder"}),
         "data": {"token": "ZmFrZQ==", "namespace": "c3RhZ2luZw==", "ca.crt": "RkFLRQ=="}},
        {"apiVersion": "v1", "kind": "ServiceAccount",
         "metadata": _meta("ServiceAccount", "builder", "staging", "2024-02-20T09:00:00Z"),
         "secrets": [{"name": "builder-token"}], "imagePullSecrets": [{"name": "registry"}]},
        {"apiVersion": "v1", "kind": "ServiceAccount",
         "metadata": _meta("ServiceAccount", "coredns", "kube-system", "2024-01-10T09:00:06Z")},
    ]
    return out


def event(name, ns, typ, reason, kind, obj, message, last, created, count=1):
    e = {"apiVersion": "v1", "kind": "Event", "metadata": _meta("Event", name, ns, created),
         "type": typ, "reason": reason, "message": message, "count": count,
         "involvedObject": {"kind": kind, "name": obj, "namespace": ns, "uid": uid(kind, ns, obj),
                            "apiVersion": "apps/v1" if kind in ("Deployment", "ReplicaSet") else "v1"},
         "source": {"component": "kubelet" if kind == "Pod" else "controller-manager"},
         "reportingComponent": "kubelet" if kind == "Pod" else "deployment-controller",
         "firstTimestamp": created}
    if last:
        e["lastTimestamp"] = last
    return e


def _events():
    return [
        event("api-5c6d7e8f9-klmno.17b9a0c1", "default", "Warning", "BackOff", "Pod", "api-5c6d7e8f9-klmno",
              "Back-off restarting failed container api in pod api-5c6d7e8f9-klmno_default",
              "2024-03-05T14:10:00Z", "2024-03-02T09:31:00Z", count=212),
        event("web.17b9a0b2", "default", "Normal", "ScalingReplicaSet", "Deployment", "web",
              "Scaled up replica set web-7d4b9c8f6 from 0 to 2", "2024-03-01T07:59:50Z", "2024-03-01T07:59:50Z"),
        event("worker-pending.17b9a0d3", "default", "Warning", "FailedScheduling", "Pod", "worker-pending",
              "0/1 nodes are available: 1 Insufficient memory.", "2024-03-04T12:05:00Z", "2024-03-04T12:00:00Z",
              count=6),
        event("web-7d4b9c8f6-abcde.17b9a0b5", "default", "Normal", "Pulled", "Pod", "web-7d4b9c8f6-abcde",
              "Container image \"nginx:1.25\" already present on machine", "2024-03-01T08:00:01Z",
              "2024-03-01T08:00:01Z"),
        # Events written through the newer events API carry eventTime and no lastTimestamp.
        {"apiVersion": "v1", "kind": "Event",
         "metadata": _meta("Event", "debug.17b9a0e7", "staging", "2024-03-05T16:00:00Z"),
         "type": "Normal", "reason": "Scheduled", "message": "Successfully assigned staging/debug to node-1",
         "involvedObject": {"kind": "Pod", "name": "debug", "namespace": "staging",
                            "uid": uid("Pod", "staging", "debug"), "apiVersion": "v1"},
         "eventTime": "2024-03-05T16:00:00.123456Z", "reportingComponent": "default-scheduler",
         "reportingInstance": "default-scheduler-node-1", "action": "Binding", "source": {}},
        event("migrate-schema.17b9a0f8", "staging", "Warning", "BackoffLimitExceeded", "Job", "migrate-schema",
              "Job has reached the specified backoff limit", "2024-02-22T09:03:00Z", "2024-02-22T09:03:00Z"),
        # A probe's output in the message: line breaks (LF and CR LF) and a TAB.
        event("web-7d4b9c8f6-fghij.17b9a0c4", "default", "Warning", "Unhealthy", "Pod", "web-7d4b9c8f6-fghij",
              "Readiness probe failed: HTTP probe failed with statuscode: 503\nbody:\tnot ready\r\nretry later",
              "2024-03-05T13:58:00Z", "2024-03-05T13:55:00Z", count=4),
        # An event an older client wrote: no type, no message and no lastTimestamp.
        {"apiVersion": "v1", "kind": "Event",
         "metadata": _meta("Event", "legacy-db.17b9a0fa", "default", "2024-02-10T12:00:05Z"),
         "reason": "Sync",
         "involvedObject": {"kind": "Service", "name": "legacy-db", "namespace": "default",
                            "uid": uid("Service", "default", "legacy-db"), "apiVersion": "v1"},
         "firstTimestamp": "2024-02-10T12:00:05Z", "source": {"component": "legacy-sync"}},
    ]


def _cluster():
    return [
        {"apiVersion": "v1", "kind": "PersistentVolume",
         "metadata": _meta("PersistentVolume", "pv-data-01", None, "2024-02-01T09:00:00Z"),
         "spec": {"capacity": {"storage": "10Gi"}, "accessModes": ["ReadWriteOnce"],
                  "persistentVolumeReclaimPolicy": "Retain", "storageClassName": "standard",
                  "claimRef": {"kind": "PersistentVolumeClaim", "namespace": "default", "name": "data-web-0",
                               "apiVersion": "v1"},
                  "hostPath": {"path": "/var/data/01"}},
         "status": {"phase": "Bound"}},
        {"apiVersion": "v1", "kind": "PersistentVolume",
         "metadata": _meta("PersistentVolume", "pv-shared-logs", None, "2024-02-02T09:00:00Z"),
         "spec": {"capacity": {"storage": "500Mi"}, "accessModes": ["ReadWriteMany", "ReadOnlyMany"],
                  "persistentVolumeReclaimPolicy": "Delete", "storageClassName": "nfs",
                  "nfs": {"server": "nfs.example.test", "path": "/logs"}},
         "status": {"phase": "Available"}},
        {"apiVersion": "v1", "kind": "PersistentVolume",
         "metadata": _meta("PersistentVolume", "pv-old", None, "2023-11-20T09:00:00Z"),
         "spec": {"capacity": {"storage": "1Gi"}, "accessModes": ["ReadWriteOnce"],
                  "persistentVolumeReclaimPolicy": "Recycle",
                  "claimRef": {"kind": "PersistentVolumeClaim", "namespace": "staging", "name": "old-claim"},
                  "hostPath": {"path": "/var/data/old"}},
         "status": {"phase": "Released"}},
        {"apiVersion": "rbac.authorization.k8s.io/v1", "kind": "ClusterRole",
         "metadata": _meta("ClusterRole", "pod-reader", None, "2024-01-12T09:00:00Z"),
         "rules": [{"apiGroups": [""], "resources": ["pods", "pods/log"], "verbs": ["get", "list", "watch"]}]},
        {"apiVersion": "rbac.authorization.k8s.io/v1", "kind": "ClusterRole",
         "metadata": _meta("ClusterRole", "cluster-admin", None, "2024-01-10T09:00:00Z",
                           labels={"kubernetes.io/bootstrapping": "rbac-defaults"}),
         "rules": [{"apiGroups": ["*"], "resources": ["*"], "verbs": ["*"]},
                   {"nonResourceURLs": ["*"], "verbs": ["*"]}]},
        {"apiVersion": "rbac.authorization.k8s.io/v1", "kind": "ClusterRole",
         "metadata": _meta("ClusterRole", "monitoring-aggregate", None, "2024-01-15T09:00:00Z"),
         "aggregationRule": {"clusterRoleSelectors": [{"matchLabels": {"rbac.example.test/aggregate": "true"}}]}},
    ]


def _many_pods(n):
    out = []
    for i in range(n):
        name = "pod-%05d" % i
        containers = [("app", "example/app:1")] + ([("sidecar", "example/sidecar:1")] if i % 3 == 0 else [])
        statuses = [_running(c, img, restarts=i % 4) for c, img in containers]
        phase = "Running"
        if i % 50 == 7:
            statuses[0]["ready"] = False
            statuses[0]["state"] = {"waiting": {"reason": "CrashLoopBackOff"}}
        if i % 97 == 11:
            statuses, phase = None, "Pending"
        created = "2024-02-%02dT%02d:%02d:00Z" % (1 + i % 28, i % 24, i % 60)
        out.append(pod(name, "default", containers, statuses, phase=phase, created=created,
                       labels={"app": "bulk", "shard": str(i % 10)}, start=None if statuses is None else created,
                       node=None if statuses is None else "node-%d" % (i % 5)))
    return out


def build(seed, seeded_at=None):
    """Objects for a --seed value: "default", "none" (namespaces only) or "pods:N", with their
    time stamps moved so that SEED_PRESENT is `seeded_at` (a seeding_time(); the present when none)."""
    seeded_at = seeded_at or seeding_time()
    objects = [namespace("default", "2024-01-10T09:00:00Z"), namespace("kube-system", "2024-01-10T09:00:00Z"),
               namespace("staging", "2024-02-20T09:00:00Z")]
    if seed == "none":
        pass
    elif seed.startswith("pods:"):
        objects += _many_pods(int(seed.split(":", 1)[1]))
    elif seed == "default":
        objects += _pods() + _apps() + _network() + _batch() + _config() + _events() + _cluster()
    else:
        raise ValueError("unknown seed %r (default, none or pods:N)" % seed)
    return _shifted(objects, seeded_at)
