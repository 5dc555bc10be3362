#!/usr/bin/python3
"""A small Kubernetes API server for driving the real kubectl in tests.

It answers just enough of the API (discovery, OpenAPI stubs, CRUD, patch,
scale, logs, watch) for kubectl to work against it over plain http on
127.0.0.1. Every context in the kubeconfig it writes points at its own path
prefix, /ctx/NAME, so the request log tells which context a request used.

Run:    python3 fakecluster.py --port 0 --state DIR/state.json --kubeconfig DIR/kubeconfig
Import: FakeCluster(...).start() ... .stop()
"""

import argparse
import base64
import collections
import copy
import datetime
import hashlib
import json
import os
import random
import re
import select
import signal
import socket
import sys
import tempfile
import threading
import time
import traceback
import urllib.parse
import uuid
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import execstream  # noqa: E402
import k8sproto  # noqa: E402
import seed as seeds  # noqa: E402

SERVER_VERSION = "v1.32.2"
DEFAULT_CONTEXTS = ("fake-one", "fake-two")
PROTOBUF = "application/vnd.kubernetes.protobuf"


class Resource:
    def __init__(self, group, version, plural, singular, kind, namespaced, short=(), subresources=(),
                 categories=(), verbs=("create", "delete", "deletecollection", "get", "list", "patch",
                                       "update", "watch")):
        self.group, self.version, self.plural, self.singular = group, version, plural, singular
        self.kind, self.namespaced, self.short, self.verbs = kind, namespaced, list(short), list(verbs)
        self.subresources, self.categories = list(subresources), list(categories)

    @property
    def api_version(self):
        return "%s/%s" % (self.group, self.version) if self.group else self.version

    @property
    def key(self):
        return (self.group, self.plural)

    @property
    def qualified(self):
        # The spelling apiserver error messages use: `deployments.apps "web" not found`.
        return "%s.%s" % (self.plural, self.group) if self.group else self.plural

    def discovery(self):
        out = [{"name": self.plural, "singularName": self.singular, "namespaced": self.namespaced,
                "kind": self.kind, "verbs": self.verbs}]
        if self.short:
            out[0]["shortNames"] = self.short
        if self.categories:
            out[0]["categories"] = self.categories
        for sub in self.subresources:
            entry = {"name": "%s/%s" % (self.plural, sub), "singularName": "", "namespaced": self.namespaced,
                     "kind": self.kind, "verbs": ["get"]}
            if sub == "scale":
                entry.update(group="autoscaling", version="v1", kind="Scale", verbs=["get", "patch", "update"])
            elif sub == "status":
                entry["verbs"] = ["get", "patch", "update"]
            elif sub == "exec":
                entry.update(kind="PodExecOptions", verbs=["create", "get"])
            out.append(entry)
        return out


R = Resource
RESOURCES = [
    R("", "v1", "namespaces", "namespace", "Namespace", False, ["ns"], ["status"],
      verbs=("create", "delete", "get", "list", "patch", "update", "watch")),
    R("", "v1", "pods", "pod", "Pod", True, ["po"], ["log", "status", "exec"], ["all"]),
    R("", "v1", "services", "service", "Service", True, ["svc"], ["status"], ["all"],
      verbs=("create", "delete", "get", "list", "patch", "update", "watch")),
    R("", "v1", "endpoints", "endpoints", "Endpoints", True, ["ep"]),
    R("", "v1", "persistentvolumes", "persistentvolume", "PersistentVolume", False, ["pv"], ["status"]),
    R("", "v1", "configmaps", "configmap", "ConfigMap", True, ["cm"]),
    R("", "v1", "secrets", "secret", "Secret", True),
    R("", "v1", "serviceaccounts", "serviceaccount", "ServiceAccount", True, ["sa"]),
    R("", "v1", "events", "event", "Event", True, ["ev"]),
    R("apps", "v1", "deployments", "deployment", "Deployment", True, ["deploy"], ["scale", "status"], ["all"]),
    R("apps", "v1", "replicasets", "replicaset", "ReplicaSet", True, ["rs"], ["scale", "status"], ["all"]),
    R("apps", "v1", "daemonsets", "daemonset", "DaemonSet", True, ["ds"], ["status"], ["all"]),
    R("batch", "v1", "jobs", "job", "Job", True, [], ["status"], ["all"]),
    R("batch", "v1", "cronjobs", "cronjob", "CronJob", True, ["cj"], ["status"], ["all"]),
    R("rbac.authorization.k8s.io", "v1", "clusterroles", "clusterrole", "ClusterRole", False),
]
BY_PATH = {(r.group, r.version, r.plural): r for r in RESOURCES}
BY_KIND = {(r.api_version, r.kind): r for r in RESOURCES}
GROUP_VERSIONS = collections.OrderedDict()
for _r in RESOURCES:
    GROUP_VERSIONS.setdefault((_r.group, _r.version), []).append(_r)


class ApiError(Exception):
    def __init__(self, code, reason, message, details=None):
        super().__init__(message)
        self.code, self.reason, self.message, self.details = code, reason, message, details or {}

    def status(self):
        return {"kind": "Status", "apiVersion": "v1", "metadata": {}, "status": "Failure",
                "message": self.message, "reason": self.reason, "details": self.details, "code": self.code}


def not_found(res, name):
    return ApiError(404, "NotFound", '%s "%s" not found' % (res.qualified, name),
                    {"name": name, "group": res.group, "kind": res.plural})


def bad_request(message):
    return ApiError(400, "BadRequest", message)


def now_rfc3339():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%dT%H:%M:%SZ")


def parse_time(text):
    try:
        return datetime.datetime.strptime(text[:19], "%Y-%m-%dT%H:%M:%S").replace(tzinfo=datetime.timezone.utc)
    except (TypeError, ValueError):
        return None


def human_age(created):
    """The apiserver's short age text ("45s", "3m20s", "5h", "12d", "2y30d")."""
    t = parse_time(created)
    if t is None:
        return "<unknown>"
    s = int((datetime.datetime.now(datetime.timezone.utc) - t).total_seconds())
    if s < -1:
        return "<invalid>"
    if s < 0:
        return "0s"
    if s < 120:
        return "%ds" % s
    m = s // 60
    if m < 10:
        return "%dm%ds" % (m, s % 60) if s % 60 else "%dm" % m
    if m < 180:
        return "%dm" % m
    h = m // 60
    if h < 8:
        return "%dh%dm" % (h, m % 60) if m % 60 else "%dh" % h
    if h < 48:
        return "%dh" % h
    if h < 24 * 8:
        return "%dd%dh" % (h // 24, h % 24) if h % 24 else "%dd" % (h // 24)
    if h < 24 * 365 * 2:
        return "%dd" % (h // 24)
    if h < 24 * 365 * 8:
        d = (h // 24) % 365
        return "%dy%dd" % (h // 24 // 365, d) if d else "%dy" % (h // 24 // 365)
    return "%dy" % (h // 24 // 365)


# ---------------------------------------------------------------- selectors

def _split_terms(text):
    terms, depth, cur = [], 0, ""
    for ch in text:
        if ch == "," and depth == 0:
            terms.append(cur)
            cur = ""
            continue
        depth += ch == "("
        depth -= ch == ")"
        cur += ch
    terms.append(cur)
    return [t.strip() for t in terms if t.strip()]


def label_matcher(text):
    """Equality, inequality, existence and set-based label selector terms."""
    checks = []
    for term in _split_terms(text or ""):
        m = re.fullmatch(r"([^\s!=(),]+)\s+(in|notin)\s+\((.*)\)", term)
        if m:
            key, op, vals = m.group(1), m.group(2), {v.strip() for v in m.group(3).split(",")}
            checks.append(lambda l, k=key, o=op, v=vals: (l.get(k) in v) == (o == "in"))
        elif term.startswith("!"):
            checks.append(lambda l, k=term[1:].strip(): k not in l)
        elif "!=" in term:
            k, v = (s.strip() for s in term.split("!=", 1))
            checks.append(lambda l, k=k, v=v: l.get(k) != v)
        elif "=" in term:
            k, v = (s.strip() for s in re.split("==?", term, maxsplit=1))
            checks.append(lambda l, k=k, v=v: l.get(k) == v)
        elif re.fullmatch(r"[A-Za-z0-9._/-]+", term):
            checks.append(lambda l, k=term: k in l)
        else:
            raise bad_request("unable to parse requirement: %s" % term)
    return lambda obj: all(c(obj.get("metadata", {}).get("labels") or {}) for c in checks)


def _field(obj, path):
    cur = obj
    for part in path.split("."):
        cur = cur.get(part) if isinstance(cur, dict) else None
    if isinstance(cur, bool):
        return "true" if cur else "false"
    return "" if cur is None else str(cur)


def field_matcher(text):
    checks = []
    for term in _split_terms(text or ""):
        if "!=" in term:
            k, v = term.split("!=", 1)
            checks.append(lambda o, k=k.strip(), v=v.strip(): _field(o, k) != v)
        elif "=" in term:
            k, v = re.split("==?", term, maxsplit=1)
            checks.append(lambda o, k=k.strip(), v=v.strip(): _field(o, k) == v)
        else:
            raise bad_request('invalid selector: \'%s\'; can\'t understand \'%s\'' % (text, term))
    return lambda obj: all(c(obj) for c in checks)


# ---------------------------------------------------------------- patches

def merge_patch(target, patch):
    """RFC 7386 JSON merge patch."""
    if not isinstance(patch, dict):
        return copy.deepcopy(patch)
    out = dict(target) if isinstance(target, dict) else {}
    for k, v in patch.items():
        if v is None:
            out.pop(k, None)
        else:
            out[k] = merge_patch(out.get(k), v)
    return out


def _pointer(path):
    if path == "":
        return []
    if not path.startswith("/"):
        raise ApiError(422, "Invalid", "invalid JSON pointer %r" % path)
    return [p.replace("~1", "/").replace("~0", "~") for p in path[1:].split("/")]


def _walk(doc, segments):
    cur = doc
    for p in segments:
        if isinstance(cur, list):
            cur = cur[int(p)]
        elif isinstance(cur, dict):
            cur = cur[p]
        else:
            raise KeyError(p)
    return cur


def json_patch(doc, ops):
    """RFC 6902 JSON patch."""
    doc = copy.deepcopy(doc)
    if not isinstance(ops, list):
        raise bad_request("json patch must be a list of operations")
    for op in ops:
        kind, segments = op.get("op"), _pointer(op.get("path", ""))
        try:
            if kind in ("move", "copy"):
                src = _pointer(op["from"])
                value = copy.deepcopy(_walk(doc, src))
                if kind == "move":
                    doc = json_patch(doc, [{"op": "remove", "path": op["from"]}])
                doc = json_patch(doc, [{"op": "add", "path": op["path"], "value": value}])
                continue
            if kind == "test":
                if _walk(doc, segments) != op.get("value"):
                    raise ApiError(422, "Invalid", "the server rejected our request due to an error in our "
                                   "request: testing value %s failed" % op.get("path"))
                continue
            if not segments:
                if kind in ("add", "replace"):
                    doc = copy.deepcopy(op["value"])
                    continue
                raise bad_request("cannot remove the whole document")
            parent, last = _walk(doc, segments[:-1]), segments[-1]
            if kind == "add":
                if isinstance(parent, list):
                    idx = len(parent) if last == "-" else int(last)
                    if not 0 <= idx <= len(parent):
                        raise IndexError(last)
                    parent.insert(idx, copy.deepcopy(op["value"]))
                else:
                    parent[last] = copy.deepcopy(op["value"])
            elif kind == "remove":
                del parent[int(last) if isinstance(parent, list) else last]
            elif kind == "replace":
                idx = int(last) if isinstance(parent, list) else last
                if not isinstance(parent, list) and idx not in parent:
                    raise KeyError(last)
                parent[idx] = copy.deepcopy(op["value"])
            else:
                raise bad_request("unknown json patch operation %r" % kind)
        except (KeyError, IndexError, ValueError, TypeError):
            raise ApiError(422, "Invalid", "the server rejected our request due to an error in our request: "
                           "json patch %s operation does not apply: doc is missing path: \"%s\""
                           % (kind, op.get("path")))
    return doc


# Merge keys of the lists the built-in kinds merge instead of replacing.
MERGE_KEYS = {"containers": "name", "initContainers": "name", "ephemeralContainers": "name", "env": "name",
              "volumes": "name", "volumeMounts": "mountPath", "volumeDevices": "devicePath",
              "imagePullSecrets": "name", "conditions": "type", "ownerReferences": "uid",
              "hostAliases": "ip", "topologySpreadConstraints": "topologyKey", "secrets": "name",
              "containerStatuses": "name", "ports": ("containerPort", "port")}


def _merge_key(field, items):
    key = MERGE_KEYS.get(field)
    candidates = key if isinstance(key, tuple) else (key,) if key else ()
    dicts = [i for i in items if isinstance(i, dict)]
    if not dicts or len(dicts) != len(items):
        return None
    for k in candidates + ("name",):
        if all(k in i for i in dicts if i.get("$patch") != "replace"):
            return k
    return None


def _strip_directives(value):
    if isinstance(value, dict):
        return {k: _strip_directives(v) for k, v in value.items() if not k.startswith("$")}
    if isinstance(value, list):
        return [_strip_directives(v) for v in value]
    return value


def strategic_merge(target, patch, field=None):
    """A strategic merge patch close to what kubectl's edit and apply send for built-in kinds."""
    if isinstance(patch, list):
        return _strategic_list(target if isinstance(target, list) else [], patch, field)
    if not isinstance(patch, dict):
        return copy.deepcopy(patch)
    directive = patch.get("$patch")
    if directive == "delete":
        return None
    if directive == "replace" or not isinstance(target, dict):
        return _strip_directives(patch)
    out = dict(target)
    orders = {}
    for k, v in patch.items():
        if k.startswith("$setElementOrder/"):
            orders[k.split("/", 1)[1]] = v
        elif k.startswith("$deleteFromPrimitiveList/"):
            name = k.split("/", 1)[1]
            out[name] = [x for x in out.get(name) or [] if x not in v]
        elif k.startswith("$"):
            continue
        elif v is None:
            out.pop(k, None)
        else:
            merged = strategic_merge(out.get(k), v, k)
            if merged is None:
                out.pop(k, None)
            else:
                out[k] = merged
    for name, order in orders.items():
        if isinstance(out.get(name), list):
            out[name] = _reorder(out[name], order, _merge_key(name, order))
    if "$retainKeys" in patch:
        keep = set(patch["$retainKeys"])
        out = {k: v for k, v in out.items() if k in keep}
    return out


def _strategic_list(target, patch, field):
    if any(isinstance(p, dict) and p.get("$patch") == "replace" for p in patch):
        return [_strip_directives(p) for p in patch if not (isinstance(p, dict) and p.get("$patch"))]
    key = _merge_key(field, patch + target) if patch else None
    if key is None:
        return _strip_directives(patch)
    out = [copy.deepcopy(t) for t in target]
    for p in patch:
        idx = next((i for i, t in enumerate(out) if t.get(key) == p.get(key)), None)
        if p.get("$patch") == "delete":
            if idx is not None:
                del out[idx]
        elif idx is None:
            out.append(_strip_directives(p))
        else:
            out[idx] = strategic_merge(out[idx], p)
    return out


def _reorder(items, order, key):
    if key is None:
        return items
    rank = {o.get(key) if isinstance(o, dict) else o: i for i, o in enumerate(order)}
    return sorted(items, key=lambda x: rank.get(x.get(key) if isinstance(x, dict) else x, len(rank)))


def apply_patch(obj, content_type, patch):
    ctype = (content_type or "").split(";")[0].strip()
    if ctype == "application/json-patch+json":
        return json_patch(obj, patch)
    if ctype in ("application/merge-patch+json", "application/apply-patch+yaml"):
        return merge_patch(obj, patch)
    if ctype == "application/strategic-merge-patch+json":
        return _strip_directives(strategic_merge(obj, patch))
    raise ApiError(415, "UnsupportedMediaType", "the body of the request was in an unknown format - "
                   "accepted media types include: application/json-patch+json, application/merge-patch+json, "
                   "application/apply-patch+yaml, application/strategic-merge-patch+json")


# ---------------------------------------------------------------- store

class Store:
    """All objects, kept in memory and mirrored to the state file after every change."""

    def __init__(self, state_path=None, seed="default"):
        self.state_path = state_path
        self.lock = threading.RLock()
        self.changed = threading.Condition(self.lock)
        self.changes = collections.deque(maxlen=20000)  # (rv, type, resource key, object) for watches
        self.seeded_at = None  # when the seed was made; none for a state loaded from its file
        if state_path and os.path.exists(state_path):
            with open(state_path, encoding="utf-8") as f:
                self._load(json.load(f))
        else:
            self.reset(seed)

    def reset(self, seed="default"):
        with self.lock:
            # The seed's times lie back from this moment (seed.shift_text gives them).
            self.seeded_at = seeds.seeding_time()
            # resourceVersions never go backwards, or open watches would miss what follows.
            self._load({"items": seeds.build(seed, self.seeded_at), "resourceVersion": getattr(self, "rv", 1000)})
            self.save()

    def _load(self, state):
        self.rv = int(state.get("resourceVersion") or 1000)
        self.objects = {r.key: {} for r in RESOURCES}
        self.logs = dict(state.get("logs") or {})
        self.files = execstream.Files(state.get("files"))
        for obj in state.get("items") or []:
            res = self.resource_of(obj)
            meta = obj.setdefault("metadata", {})
            if res.namespaced:
                meta.setdefault("namespace", "default")
            meta.setdefault("uid", str(uuid.uuid4()))
            meta.setdefault("creationTimestamp", now_rfc3339())
            if not meta.get("resourceVersion"):
                self.rv += 1
                meta["resourceVersion"] = str(self.rv)
            self.rv = max(self.rv, int(meta["resourceVersion"]))
            self.objects[res.key][(meta.get("namespace") or "", meta["name"])] = obj

    @staticmethod
    def resource_of(obj):
        res = BY_KIND.get((obj.get("apiVersion"), obj.get("kind")))
        if res is None:
            raise bad_request("no kind %r is registered for version %r" % (obj.get("kind"), obj.get("apiVersion")))
        return res

    def snapshot(self):
        with self.lock:
            items = [o for r in RESOURCES for _, o in sorted(self.objects[r.key].items())]
            return {"resourceVersion": str(self.rv), "items": items, "logs": self.logs,
                    "files": self.files.by_container}

    def save(self):
        if not self.state_path:
            return
        with self.lock:
            state = self.snapshot()
            # Indented for people reading it, except for benchmark-sized stores where it costs too much.
            data = json.dumps(state, indent=1 if len(state["items"]) < 2000 else None)
            folder = os.path.dirname(os.path.abspath(self.state_path))
            fd, tmp = tempfile.mkstemp(prefix=".state-", dir=folder)
            with os.fdopen(fd, "w", encoding="utf-8") as f:
                f.write(data)
            os.replace(tmp, self.state_path)

    def _commit(self, kind, res, obj):
        self.changes.append((self.rv, kind, res.key, copy.deepcopy(obj)))
        self.changed.notify_all()
        self.save()

    def _bump(self, obj):
        self.rv += 1
        obj["metadata"]["resourceVersion"] = str(self.rv)

    def _require_namespace(self, res, ns):
        if res.namespaced and ("", ns) not in self.objects[("", "namespaces")]:
            raise ApiError(404, "NotFound", 'namespaces "%s" not found' % ns,
                           {"name": ns, "kind": "namespaces"})

    # -- reads
    def list(self, res, ns=None, labels=None, fields=None):
        """Matching objects, read-only: stored objects are replaced on change, never edited in place,
        so listing 10 000 pods page by page need not copy them all for every page."""
        lm, fm = label_matcher(labels), field_matcher(fields)
        with self.lock:
            items = [o for (ons, _), o in sorted(self.objects[res.key].items()) if ns is None or ons == ns]
            return [o for o in items if lm(o) and fm(o)], str(self.rv)

    def get(self, res, ns, name):
        with self.lock:
            obj = self.objects[res.key].get((ns or "", name))
            if obj is None:
                raise not_found(res, name)
            return copy.deepcopy(obj)

    # -- writes
    def create(self, res, ns, obj, dry_run=False):
        with self.lock:
            meta = obj.setdefault("metadata", {})
            if res.namespaced:
                if meta.get("namespace") and meta["namespace"] != ns:
                    raise bad_request("the namespace of the provided object does not match the namespace sent "
                                      "on the request")
                meta["namespace"] = ns
                self._require_namespace(res, ns)
            else:
                meta.pop("namespace", None)
            if not meta.get("name") and meta.get("generateName"):
                meta["name"] = meta["generateName"] + "".join(random.choice("bcdfghjklmnpqrstvwxz2456789")
                                                              for _ in range(5))
            if not meta.get("name"):
                raise ApiError(422, "Invalid", "%s \"\" is invalid: metadata.name: Required value: name or "
                               "generateName is required" % res.kind, {"kind": res.kind})
            key = (ns or "", meta["name"]) if res.namespaced else ("", meta["name"])
            if key in self.objects[res.key]:
                raise ApiError(409, "AlreadyExists", '%s "%s" already exists' % (res.qualified, meta["name"]),
                               {"name": meta["name"], "group": res.group, "kind": res.plural})
            obj["apiVersion"], obj["kind"] = res.api_version, res.kind
            meta.update(uid=str(uuid.uuid4()), creationTimestamp=now_rfc3339())
            meta.pop("resourceVersion", None)
            if "spec" in obj:
                meta["generation"] = 1
            if res.kind == "Pod":
                obj.setdefault("status", {}).setdefault("phase", "Pending")
            if dry_run:
                meta["resourceVersion"] = str(self.rv)
                return copy.deepcopy(obj)
            self._bump(obj)
            self.objects[res.key][key] = obj
            self._commit("ADDED", res, obj)
            return copy.deepcopy(obj)

    def update(self, res, ns, name, change, dry_run=False):
        """Replace an object with change(current copy); keeps identity fields and checks resourceVersion."""
        with self.lock:
            old = self.get(res, ns, name)
            new = change(copy.deepcopy(old))
            if not isinstance(new, dict):
                raise bad_request("the patched object is not an object")
            meta = new.setdefault("metadata", {})
            sent_rv = meta.get("resourceVersion")
            if sent_rv and sent_rv != old["metadata"]["resourceVersion"]:
                raise ApiError(409, "Conflict", 'Operation cannot be fulfilled on %s "%s": the object has been '
                               'modified; please apply your changes to the latest version and try again'
                               % (res.qualified, name), {"name": name, "group": res.group, "kind": res.plural})
            if meta.get("name", name) != name:
                raise bad_request('the name of the object (%s) does not match the name on the URL (%s)'
                                  % (meta.get("name"), name))
            for k in ("name", "namespace", "uid", "creationTimestamp", "resourceVersion", "generation"):
                if k in old["metadata"]:
                    meta[k] = old["metadata"][k]
                else:
                    meta.pop(k, None)
            new["apiVersion"], new["kind"] = res.api_version, res.kind
            if new == old:
                return new
            if new.get("spec") != old.get("spec") and "generation" in meta:
                meta["generation"] += 1
            if dry_run:
                return new
            self._bump(new)
            self.objects[res.key][(ns or "", name)] = new
            self._commit("MODIFIED", res, new)
            return copy.deepcopy(new)

    def delete(self, res, ns, name, propagation=None, dry_run=False):
        with self.lock:
            obj = self.get(res, ns, name)
            if dry_run:
                return obj
            self._remove(res, (ns or "", name))
            if propagation != "Orphan":
                self._collect_garbage()
            self.save()
            return obj

    def _remove(self, res, key):
        obj = copy.deepcopy(self.objects[res.key].pop(key))
        self._bump(obj)
        self.changes.append((self.rv, "DELETED", res.key, copy.deepcopy(obj)))
        self.changed.notify_all()
        if res.kind == "Namespace":
            for r in RESOURCES:
                if r.namespaced:
                    for k in [k for k in self.objects[r.key] if k[0] == key[1]]:
                        self._remove(r, k)

    def _collect_garbage(self):
        # Dependents go with their owner, as the garbage collector's background deletion does.
        while True:
            alive = {o["metadata"]["uid"] for r in RESOURCES for o in self.objects[r.key].values()}
            orphans = [(r, k) for r in RESOURCES for k, o in self.objects[r.key].items()
                       if o["metadata"].get("ownerReferences")
                       and all(ref.get("uid") not in alive for ref in o["metadata"]["ownerReferences"])]
            if not orphans:
                return
            for r, k in orphans:
                self._remove(r, k)

    # -- admin
    def put(self, obj):
        with self.lock:
            res = self.resource_of(obj)
            obj = copy.deepcopy(obj)
            meta = obj.setdefault("metadata", {})
            ns = meta.get("namespace") or ("default" if res.namespaced else "")
            if res.namespaced:
                meta["namespace"] = ns
            key = (ns, meta["name"])
            old = self.objects[res.key].get(key)
            meta.setdefault("uid", old["metadata"]["uid"] if old else str(uuid.uuid4()))
            meta.setdefault("creationTimestamp", old["metadata"]["creationTimestamp"] if old else now_rfc3339())
            self._bump(obj)
            self.objects[res.key][key] = obj
            self._commit("MODIFIED" if old else "ADDED", res, obj)
            return obj

    def admin_delete(self, api_version, kind, ns, name):
        res = BY_KIND.get((api_version, kind))
        if res is None:
            raise bad_request("unknown kind %s %s" % (api_version, kind))
        with self.lock:
            key = ((ns or "default") if res.namespaced else "", name)
            if key not in self.objects[res.key]:
                return False
            self._remove(res, key)
            self.save()
            return True

    def set_logs(self, ns, pod, container, lines):
        with self.lock:
            self.logs["%s/%s/%s" % (ns, pod, container)] = list(lines)
            self.save()

    def log_lines(self, ns, pod, container, previous=False):
        with self.lock:
            stored = self.logs.get("%s/%s/%s%s" % (ns, pod, container, ":previous" if previous else ""))
        if stored is not None:
            return list(stored)
        word = "previous" if previous else "line"
        return ["%s/%s %s %d" % (pod, container, word, i) for i in range(1, 6)]


# ---------------------------------------------------------------- helpers for responses

def table(res, items, rv, include="PartialObjectMetadata", cont=None):
    rows = []
    for o in items:
        row = {"cells": [o["metadata"]["name"], human_age(o["metadata"].get("creationTimestamp"))]}
        if include == "Object":
            row["object"] = o
        elif include != "None":
            row["object"] = {"kind": "PartialObjectMetadata", "apiVersion": "meta.k8s.io/v1",
                             "metadata": o["metadata"]}
        rows.append(row)
    meta = {"resourceVersion": rv}
    if cont:
        meta["continue"] = cont
    return {"kind": "Table", "apiVersion": "meta.k8s.io/v1", "metadata": meta,
            "columnDefinitions": [
                {"name": "Name", "type": "string", "format": "name", "priority": 0,
                 "description": "Name must be unique within a namespace."},
                {"name": "Age", "type": "string", "format": "", "priority": 0,
                 "description": "CreationTimestamp is a timestamp representing the server time when this "
                                "object was created."}],
            "rows": rows}


def scale_of(obj):
    labels = ((obj.get("spec") or {}).get("selector") or {}).get("matchLabels") or {}
    meta = obj["metadata"]
    return {"kind": "Scale", "apiVersion": "autoscaling/v1",
            "metadata": {k: meta[k] for k in ("name", "namespace", "uid", "resourceVersion", "creationTimestamp")
                         if k in meta},
            "spec": {"replicas": (obj.get("spec") or {}).get("replicas", 1)},
            "status": {"replicas": (obj.get("status") or {}).get("replicas", 0),
                       "selector": ",".join("%s=%s" % kv for kv in sorted(labels.items()))}}


def apply_scale(obj, replicas):
    if not isinstance(replicas, int) or isinstance(replicas, bool) or replicas < 0:
        raise ApiError(422, "Invalid", 'Scale.autoscaling "%s" is invalid: spec.replicas: Invalid value: %s: '
                       'must be greater than or equal to 0' % (obj["metadata"]["name"], json.dumps(replicas)))
    obj.setdefault("spec", {})["replicas"] = replicas
    status = obj.setdefault("status", {})
    status["replicas"] = replicas
    for k in ("readyReplicas", "availableReplicas", "updatedReplicas"):
        if k in status:
            status[k] = min(status[k], replicas)
    return obj


def _with_status(obj, status):
    if not isinstance(obj, dict):
        return obj
    obj = {k: v for k, v in obj.items() if k != "status"}
    if status is not None:
        obj["status"] = status
    return obj


def group_entry(group, version):
    gv = {"groupVersion": "%s/%s" % (group, version), "version": version}
    return {"name": group, "versions": [gv], "preferredVersion": gv}


def openapi_v3_doc(group, version):
    """Paths that tell kubectl the server validates fields itself, so it skips client-side schemas."""
    paths = {}
    base = "/api/%s" % version if not group else "/apis/%s/%s" % (group, version)
    for r in GROUP_VERSIONS[(group, version)]:
        path = base + ("/namespaces/{namespace}" if r.namespaced else "") + "/%s/{name}" % r.plural
        paths[path] = {"patch": {
            "x-kubernetes-group-version-kind": {"group": group, "version": version, "kind": r.kind},
            "parameters": [{"name": "fieldValidation", "in": "query", "schema": {"type": "string"}}],
            "responses": {"200": {"description": "OK"}}}}
    return {"openapi": "3.0.0", "info": {"title": "Kubernetes", "version": SERVER_VERSION},
            "paths": paths, "components": {"schemas": {}}}


def _gv_path(group, version):
    return "api/%s" % version if not group else "apis/%s/%s" % (group, version)


# ---------------------------------------------------------------- HTTP

class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "fakecluster"

    def log_message(self, fmt, *args):
        pass  # the JSON request log replaces the stderr access log

    def do_GET(self):
        self._dispatch()

    do_POST = do_PUT = do_PATCH = do_DELETE = do_HEAD = do_GET

    # -- plumbing
    @property
    def cluster(self):
        return self.server.cluster

    def _body(self):
        if self.headers.get("Transfer-Encoding", "").lower() == "chunked":
            data = b""
            while True:
                size = int(self.rfile.readline().strip() or b"0", 16)
                if size == 0:
                    self.rfile.readline()
                    return data
                data += self.rfile.read(size)
                self.rfile.readline()
        n = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(n) if n else b""

    def _decoded_body(self, raw):
        if not raw:
            return None
        ctype = (self.headers.get("Content-Type") or "").split(";")[0].strip()
        if ctype == PROTOBUF or raw.startswith(k8sproto.MAGIC):
            try:
                return k8sproto.decode(raw)
            except (k8sproto.ProtoError, ValueError) as e:
                raise bad_request("failed to decode protobuf body: %s" % e)
        try:
            return json.loads(raw.decode("utf-8"))
        except ValueError as e:
            if "yaml" in ctype:
                raise ApiError(415, "UnsupportedMediaType", "this server only reads JSON and protobuf bodies")
            raise bad_request("couldn't get version/kind; json parse error: %s" % e)

    def _send(self, code, payload, ctype="application/json"):
        if isinstance(payload, (dict, list)):
            data = json.dumps(payload).encode("utf-8")
        elif isinstance(payload, str):
            data = payload.encode("utf-8")
        else:
            data = payload
        self.send_response(code)
        self.send_header("Content-Type", ctype)
        self.send_header("Content-Length", str(len(data)))
        self.send_header("Cache-Control", "no-cache, private")
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def _start_stream(self, ctype):
        self.send_response(200)
        self.send_header("Content-Type", ctype)
        self.send_header("Transfer-Encoding", "chunked")
        self.send_header("Cache-Control", "no-cache, private")
        self.end_headers()
        self.close_connection = True

    def _chunk(self, data):
        if isinstance(data, str):
            data = data.encode("utf-8")
        self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
        self.wfile.flush()

    def _end_stream(self):
        try:
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:
            pass

    def _client_gone(self):
        try:
            readable, _, _ = select.select([self.connection], [], [], 0)
            return bool(readable) and self.connection.recv(1, socket.MSG_PEEK) == b""
        except OSError:
            return True

    def _dispatch(self):
        url = urllib.parse.urlsplit(self.path)
        path, context = url.path, None
        m = re.match(r"^/ctx/([^/]+)(/.*)?$", path)
        if m:
            context, path = urllib.parse.unquote(m.group(1)), m.group(2) or "/"
        self.query = {k: v[-1] for k, v in urllib.parse.parse_qs(url.query, keep_blank_values=True).items()}
        self.accept = self.headers.get("Accept", "")
        try:
            raw = self._body()
            if not path.startswith("/_admin/"):
                self.cluster.record({"method": self.command, "context": context, "path": path,
                                     "query": url.query, "contentType": self.headers.get("Content-Type"),
                                     "accept": self.accept, "userAgent": self.headers.get("User-Agent")})
                if self.cluster.apply_fault(self.command, context, path):
                    return
            self._route(path, raw)
        except ApiError as e:
            self._send(e.code, e.status())
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True
        except Exception as e:  # answer rather than leave kubectl waiting on a dead request
            traceback.print_exc()
            self._send(500, ApiError(500, "InternalError", "internal error: %s" % e).status())

    # -- routing
    def _route(self, path, raw):
        segments = [urllib.parse.unquote(p) for p in path.split("/") if p]
        method = self.command if self.command != "HEAD" else "GET"
        if not segments:
            return self._send(200, {"paths": sorted(["/api", "/api/v1", "/apis", "/version", "/healthz",
                                                     "/livez", "/readyz", "/openapi/v2", "/openapi/v3"]
                                                    + ["/apis/%s/%s" % gv for gv in GROUP_VERSIONS if gv[0]])})
        head = segments[0]
        if head == "_admin":
            return self._admin(method, segments[1:], raw)
        if head in ("healthz", "livez", "readyz"):
            return self._send(200, "ok", "text/plain; charset=utf-8")
        if head == "version" and len(segments) == 1:
            v = self.cluster.server_version
            major, minor = v.lstrip("v").split(".")[:2]
            return self._send(200, {"major": major, "minor": minor, "gitVersion": v,
                                    "gitCommit": "0123456789abcdef0123456789abcdef01234567",
                                    "gitTreeState": "clean", "buildDate": "2025-01-15T00:00:00Z",
                                    "goVersion": "go1.23.4", "compiler": "gc", "platform": "linux/amd64"})
        if head == "openapi":
            return self._openapi(segments[1:])
        if head == "api":
            if len(segments) == 1:
                return self._send(200, {"kind": "APIVersions", "versions": ["v1"], "serverAddressByClientCIDRs": [
                    {"clientCIDR": "0.0.0.0/0", "serverAddress": "127.0.0.1:%d" % self.cluster.port}]})
            group, version, rest = "", segments[1], segments[2:]
        elif head == "apis":
            if len(segments) == 1:
                return self._send(200, {"kind": "APIGroupList", "apiVersion": "v1", "groups": [
                    group_entry(g, v) for g, v in GROUP_VERSIONS if g]})
            if len(segments) == 2:
                gvs = [gv for gv in GROUP_VERSIONS if gv[0] == segments[1]]
                if not gvs:
                    raise self._no_route()
                return self._send(200, dict(group_entry(*gvs[0]), kind="APIGroup", apiVersion="v1"))
            group, version, rest = segments[1], segments[2], segments[3:]
        else:
            raise self._no_route()
        if (group, version) not in GROUP_VERSIONS:
            raise self._no_route()
        if not rest:
            return self._send(200, {"kind": "APIResourceList", "apiVersion": "v1",
                                    "groupVersion": "%s/%s" % (group, version) if group else version,
                                    "resources": [e for r in GROUP_VERSIONS[(group, version)]
                                                  for e in r.discovery()]})
        return self._resource(method, group, version, rest, raw)

    @staticmethod
    def _no_route():
        return ApiError(404, "NotFound", "the server could not find the requested resource")

    def _openapi(self, segments):
        if segments == ["v2"]:
            if "protobuf" in self.accept:
                # An empty message is a valid, empty OpenAPI v2 document. The media type kubectl asks
                # for contains "@", which Go's mime parser rejects, so answer as the apiserver does.
                return self._send(200, b"", "application/octet-stream")
            return self._send(200, {"swagger": "2.0", "info": {"title": "Kubernetes", "version": SERVER_VERSION},
                                    "paths": {}, "definitions": {}})
        if segments == ["v3"]:
            paths = {}
            for gv in GROUP_VERSIONS:
                doc = json.dumps(openapi_v3_doc(*gv), sort_keys=True).encode()
                paths[_gv_path(*gv)] = {"serverRelativeURL": "/openapi/v3/%s?hash=%s" % (
                    _gv_path(*gv), hashlib.sha256(doc).hexdigest()[:32].upper())}
            return self._send(200, {"paths": paths})
        if segments and segments[0] == "v3":
            for gv in GROUP_VERSIONS:
                if "/".join(segments[1:]) == _gv_path(*gv):
                    return self._send(200, openapi_v3_doc(*gv))
        raise self._no_route()

    def _resource(self, method, group, version, rest, raw):
        ns = None
        if rest[0] == "namespaces" and len(rest) >= 3 and not (len(rest) == 3 and rest[2] in ("status", "finalize")):
            ns, rest = rest[1], rest[2:]
        if len(rest) > 3:
            raise self._no_route()
        res = BY_PATH.get((group, version, rest[0]))
        if res is None or (ns is not None and not res.namespaced):
            raise self._no_route()
        name = rest[1] if len(rest) > 1 else None
        sub = rest[2] if len(rest) > 2 else None
        if sub is not None and sub not in res.subresources and not (res.kind == "Namespace" and sub == "finalize"):
            raise self._no_route()
        if res.namespaced and ns is None and (name is not None or method != "GET"):
            raise self._no_route()
        store, q = self.cluster.store, self.query
        dry = "dryRun" in q
        if name is None:
            if method == "GET":
                if q.get("watch") in ("true", "1"):
                    return self._watch(res, ns)
                return self._list(res, ns)
            if method == "POST":
                obj = self._decoded_body(raw)
                if not isinstance(obj, dict):
                    raise bad_request("the request body must be an object")
                if obj.get("apiVersion", res.api_version) != res.api_version:
                    raise bad_request("the API version in the data (%s) does not match the expected API version "
                                      "(%s)" % (obj["apiVersion"], res.api_version))
                if obj.get("kind", res.kind) != res.kind:
                    raise bad_request("the kind in the data (%s) does not match the expected kind (%s)"
                                      % (obj["kind"], res.kind))
                return self._send(201, store.create(res, ns, obj, dry_run=dry))
            if method == "DELETE":
                items, _ = store.list(res, ns, q.get("labelSelector"), q.get("fieldSelector"))
                for o in items:
                    try:
                        store.delete(res, ns, o["metadata"]["name"], dry_run=dry)
                    except ApiError:
                        pass  # already gone with its owner
                return self._send(200, {"kind": res.kind + "List", "apiVersion": res.api_version,
                                        "metadata": {"resourceVersion": str(store.rv)}, "items": items})
            raise ApiError(405, "MethodNotAllowed", "the server does not allow this method on the requested resource")
        if sub == "log":
            return self._logs(res, ns, name)
        if sub == "exec":
            try:
                return execstream.serve(self, store, store.files, res, ns, name)
            except execstream.ExecError as e:
                raise ApiError(e.code, e.reason, e.message)
        if sub == "scale":
            return self._scale(method, res, ns, name, raw)
        if method == "GET":
            return self._send(200, store.get(res, ns, name))
        if method == "PUT":
            body = self._decoded_body(raw)
            if not isinstance(body, dict):
                raise bad_request("the request body must be an object")
            change = lambda o: body  # noqa: E731
        elif method == "PATCH":
            patch, ctype = self._decoded_body(raw), self.headers.get("Content-Type")
            change = lambda o: apply_patch(o, ctype, patch)  # noqa: E731
        if method in ("PUT", "PATCH"):
            # As in the apiserver, the main resource ignores status and the status subresource changes only it.
            if sub == "status":
                wrapped = lambda o: _with_status(o, (change(o) or {}).get("status"))  # noqa: E731
            elif "status" in res.subresources:
                wrapped = lambda o: _with_status(change(o), o.get("status"))  # noqa: E731
            else:
                wrapped = change
            return self._send(200, store.update(res, ns, name, wrapped, dry_run=dry))
        if method == "DELETE":
            opts = self._decoded_body(raw) or {}
            obj = store.delete(res, ns, name, q.get("propagationPolicy") or opts.get("propagationPolicy"),
                               dry_run=dry)
            return self._send(200, {"kind": "Status", "apiVersion": "v1", "metadata": {}, "status": "Success",
                                    "details": {"name": name, "group": res.group, "kind": res.plural,
                                                "uid": obj["metadata"]["uid"]}})
        raise ApiError(405, "MethodNotAllowed", "the server does not allow this method on the requested resource")

    def _list(self, res, ns):
        q = self.query
        items, rv = self.cluster.store.list(res, ns, q.get("labelSelector"), q.get("fieldSelector"))
        start, cont = 0, None
        if q.get("continue"):
            try:
                start = int(json.loads(base64.urlsafe_b64decode(q["continue"]))["start"])
            except (ValueError, KeyError, TypeError):
                raise ApiError(400, "BadRequest", "continue key is not valid: incorrect encoded start "
                               "resourceVersion (version meta.k8s.io/v1)")
        limit = int(q.get("limit") or 0)
        if limit > 0 and start + limit < len(items):
            cont = base64.urlsafe_b64encode(json.dumps({"start": start + limit}).encode()).decode()
            page = items[start:start + limit]
        else:
            page = items[start:]
        if "as=Table" in self.accept:
            return self._send(200, table(res, page, rv, q.get("includeObject", "PartialObjectMetadata"), cont))
        meta = {"resourceVersion": rv}
        if cont:
            meta.update({"continue": cont, "remainingItemCount": len(items) - start - len(page)})
        return self._send(200, {"kind": res.kind + "List", "apiVersion": res.api_version, "metadata": meta,
                                "items": page})

    def _watch(self, res, ns):
        q, store = self.query, self.cluster.store
        lm, fm = label_matcher(q.get("labelSelector")), field_matcher(q.get("fieldSelector"))
        as_table = "as=Table" in self.accept
        deadline = time.monotonic() + min(float(q.get("timeoutSeconds") or 600), self.cluster.stream_limit)

        def event(kind, obj):
            if as_table:
                obj = table(res, [obj], obj["metadata"]["resourceVersion"], q.get("includeObject", "Object"))
            return json.dumps({"type": kind, "object": obj}) + "\n"

        self._start_stream("application/json")
        with store.lock:
            since = q.get("resourceVersion")
            if since in (None, "", "0") or q.get("sendInitialEvents") == "true":
                initial, cursor = store.list(res, ns, q.get("labelSelector"), q.get("fieldSelector"))[0], store.rv
            else:
                initial, cursor = [], int(since) if since.isdigit() else store.rv
        try:
            for obj in initial:
                self._chunk(event("ADDED", obj))
            while time.monotonic() < deadline and not self.cluster.stopping.is_set():
                with store.lock:
                    store.changed.wait_for(lambda: store.rv > cursor or self.cluster.stopping.is_set(), timeout=0.5)
                    changes = [c for c in store.changes if c[0] > cursor]
                    cursor = store.rv
                for _, kind, key, obj in changes:
                    if key == res.key and (ns is None or obj["metadata"].get("namespace") == ns) \
                            and lm(obj) and fm(obj):
                        self._chunk(event(kind, obj))
                if self._client_gone():
                    return
        except OSError:
            return
        self._end_stream()

    def _logs(self, res, ns, name):
        q, store = self.query, self.cluster.store
        pod = store.get(res, ns, name)
        spec, status = pod.get("spec") or {}, pod.get("status") or {}
        names = [c["name"] for c in spec.get("containers") or []]
        init = [c["name"] for c in spec.get("initContainers") or []]
        container = q.get("container") or (names[0] if len(names) == 1 else "")
        if not container:
            msg = "a container name must be specified for pod %s, choose one of: [%s]" % (name, " ".join(names))
            if init:
                msg += " or one of the init containers: [%s]" % " ".join(init)
            raise bad_request(msg)
        if container not in names + init:
            raise bad_request("container %s is not valid for pod %s" % (container, name))
        cstatus = next((s for s in (status.get("containerStatuses") or []) + (status.get("initContainerStatuses")
                                                                              or []) if s.get("name") == container),
                       None)
        state = (cstatus or {}).get("state") or {}
        last = (cstatus or {}).get("lastState") or {}
        previous = q.get("previous") == "true"
        if previous and "terminated" not in last:
            raise bad_request('previous terminated container "%s" in pod "%s" not found' % (container, name))
        if not previous and (cstatus is None or ("waiting" in state and "terminated" not in last)):
            reason = (state.get("waiting") or {}).get("reason") or "ContainerCreating"
            raise bad_request('container "%s" in pod "%s" is waiting to start: %s' % (container, name, reason))
        lines = list(enumerate(store.log_lines(ns, name, container, previous)))
        if q.get("tailLines"):
            n = int(q["tailLines"])
            lines = lines[-n:] if n > 0 else []
        stamp = parse_time(status.get("startTime") or pod["metadata"].get("creationTimestamp")) or \
            datetime.datetime.now(datetime.timezone.utc)

        def fmt(i, line, when=None):
            if q.get("timestamps") != "true":
                return line + "\n"
            when = when or stamp + datetime.timedelta(seconds=i + 1)
            return when.strftime("%Y-%m-%dT%H:%M:%S.") + "%09dZ %s\n" % (when.microsecond * 1000, line)

        # Lines set as raw bytes carry what is not UTF-8 as lone surrogates: sent as those bytes.
        text = "".join(fmt(i, line) for i, line in lines).encode("utf-8", "surrogateescape")
        if q.get("limitBytes"):
            text = text[:int(q["limitBytes"])].decode("utf-8", "ignore").encode()
        if q.get("follow") != "true" or previous or "running" not in state:
            return self._send(200, text, "text/plain")
        self._start_stream("text/plain")
        try:
            if text:
                self._chunk(text)
            deadline, tick = time.monotonic() + self.cluster.stream_limit, 0
            while time.monotonic() < deadline:
                if self.cluster.stopping.wait(self.cluster.tick_interval) or self._client_gone():
                    return
                tick += 1
                self._chunk(fmt(0, "%s/%s tick %d" % (name, container, tick),
                                datetime.datetime.now(datetime.timezone.utc)))
        except OSError:
            return
        self._end_stream()

    def _scale(self, method, res, ns, name, raw):
        store = self.cluster.store
        if method == "GET":
            return self._send(200, scale_of(store.get(res, ns, name)))
        if method not in ("PUT", "PATCH"):
            raise ApiError(405, "MethodNotAllowed", "the server does not allow this method on the requested resource")
        body = self._decoded_body(raw)
        ctype = self.headers.get("Content-Type")

        def change(obj):
            current = scale_of(obj)
            if method == "PUT":
                sent_rv = ((body or {}).get("metadata") or {}).get("resourceVersion")
                if sent_rv and sent_rv != current["metadata"]["resourceVersion"]:
                    raise ApiError(409, "Conflict", 'Operation cannot be fulfilled on %s "%s": the object has been '
                                   'modified; please apply your changes to the latest version and try again'
                                   % (res.qualified, name))
                wanted = body
            else:
                wanted = apply_patch(current, ctype, body)
            return apply_scale(obj, ((wanted or {}).get("spec") or {}).get("replicas", 0))

        updated = store.update(res, ns, name, change, dry_run="dryRun" in self.query)
        return self._send(200, scale_of(updated))

    # -- admin API for tests
    def _admin(self, method, segments, raw):
        cluster, store = self.cluster, self.cluster.store
        body = json.loads(raw.decode("utf-8")) if raw else None
        what = "/".join(segments)
        if what == "state" and method == "GET":
            return self._send(200, store.snapshot())
        if what == "objects" and method == "POST":
            items = body.get("items", [body]) if isinstance(body, dict) else body
            return self._send(200, {"items": [store.put(o) for o in items]})
        if what == "delete" and method == "POST":
            items = body if isinstance(body, list) else [body]
            gone = sum(store.admin_delete(i.get("apiVersion"), i.get("kind"), i.get("namespace"), i.get("name"))
                       for i in items)
            return self._send(200, {"deleted": gone})
        if what == "logs" and method == "POST":
            key = body["container"] + (":previous" if body.get("previous") else "")
            lines = body.get("lines", [])
            if "linesBase64" in body:
                lines = [base64.b64decode(line).decode("utf-8", "surrogateescape") for line in body["linesBase64"]]
            store.set_logs(body.get("namespace", "default"), body["pod"], key, lines)
            return self._send(200, {})
        if what == "reset" and method == "POST":
            store.reset((body or {}).get("seed", "default"))
            return self._send(200, {"resourceVersion": str(store.rv)})
        if what == "faults":
            if method == "POST":
                cluster.add_faults(body if isinstance(body, list) else [body])
            elif method == "DELETE":
                cluster.add_faults(None)
            return self._send(200, {"faults": cluster.faults})
        if what == "requests":
            if method == "DELETE":
                cluster.requests.clear()
            return self._send(200, {"requests": list(cluster.requests)})
        raise self._no_route()


class _Server(ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    # A window starts fourteen listings at once, and a suite several windows: room for all of them.
    request_queue_size = 128


class FakeCluster:
    """The server as an object: start() binds and serves on a background thread, stop() ends it."""

    def __init__(self, state=None, kubeconfig=None, seed="default", log=None, port=0,
                 contexts=DEFAULT_CONTEXTS, server_version=SERVER_VERSION, tick_interval=0.5, stream_limit=600.0):
        self.store = Store(state, seed)
        self.kubeconfig_path, self.log_path, self.contexts = kubeconfig, log, list(contexts)
        self.server_version, self.tick_interval, self.stream_limit = server_version, tick_interval, stream_limit
        self.requested_port = port
        self.requests = collections.deque(maxlen=100000)
        self.faults = []
        self.stopping = threading.Event()
        self._log_lock = threading.Lock()
        self._httpd = self._thread = None

    @property
    def port(self):
        return self._httpd.server_address[1]

    def url(self, context=None):
        base = "http://127.0.0.1:%d" % self.port
        return base + ("/ctx/%s" % context if context else "")

    def bind(self):
        self._httpd = _Server(("127.0.0.1", self.requested_port), Handler)
        self._httpd.cluster = self
        if self.kubeconfig_path:
            self.write_kubeconfig(self.kubeconfig_path)
        return self.port

    def serve_forever(self):
        self._httpd.serve_forever(poll_interval=0.2)

    def start(self):
        self.bind()
        self._thread = threading.Thread(target=self.serve_forever, name="fakecluster", daemon=True)
        self._thread.start()
        return self

    def stop(self):
        self.stopping.set()
        with self.store.lock:
            self.store.changed.notify_all()
        if self._httpd:
            self._httpd.shutdown()
            self._httpd.server_close()
        if self._thread:
            self._thread.join(5)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    def kubeconfig_text(self):
        out = ["apiVersion: v1", "kind: Config", "preferences: {}", "current-context: %s" % self.contexts[0],
               "clusters:"]
        for c in self.contexts:
            out += ["- name: %s" % c, "  cluster:", "    server: %s" % self.url(c)]
        out.append("contexts:")
        for i, c in enumerate(self.contexts):
            out += ["- name: %s" % c, "  context:", "    cluster: %s" % c, "    user: %s" % c]
            if i == 0:
                out.append("    namespace: default")
        out.append("users:")
        for c in self.contexts:
            out += ["- name: %s" % c, "  user: {}"]
        return "\n".join(out) + "\n"

    def write_kubeconfig(self, path):
        with open(path, "w", encoding="utf-8") as f:
            f.write(self.kubeconfig_text())

    def record(self, entry):
        entry = dict(time=datetime.datetime.now(datetime.timezone.utc).isoformat(timespec="milliseconds"), **entry)
        self.requests.append(entry)
        if self.log_path:
            with self._log_lock, open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry) + "\n")

    def add_faults(self, faults):
        with self._log_lock:
            if faults is None:
                self.faults = []
            else:
                for f in faults:
                    re.compile(f.get("path", ""))
                    self.faults.append(dict(f))

    def apply_fault(self, method, context, path):
        """Answer the request with an injected failure (or delay it); True if it was answered."""
        with self._log_lock:
            hit = None
            for f in self.faults:
                if (f.get("method") in (None, method) and f.get("context") in (None, context)
                        and re.search(f.get("path", ""), path)):
                    hit = f
                    if "times" in f:
                        f["times"] -= 1
                        if f["times"] <= 0:
                            self.faults.remove(f)
                    break
        if hit is None:
            return False
        if hit.get("delaySeconds"):
            self.stopping.wait(float(hit["delaySeconds"]))
        if "status" not in hit:
            return False
        code = int(hit["status"])
        reason = hit.get("reason") or {400: "BadRequest", 401: "Unauthorized", 403: "Forbidden", 404: "NotFound",
                                       409: "Conflict", 429: "TooManyRequests", 503: "ServiceUnavailable"}.get(
                                           code, "InternalError")
        raise ApiError(code, reason, hit.get("message") or "injected failure")


def main(argv=None):
    p = argparse.ArgumentParser(description="A fake Kubernetes API server for kubectl-driven tests.")
    p.add_argument("--port", type=int, default=0, help="port on 127.0.0.1; 0 picks a free one")
    p.add_argument("--state", required=True, help="JSON state file; loaded if it exists, else seeded")
    p.add_argument("--kubeconfig", required=True, help="where to write the kubeconfig")
    p.add_argument("--seed", default="default", help="default | none | pods:N (used only without a state file)")
    p.add_argument("--log", help="append one JSON line per request to this file")
    p.add_argument("--ready-file", help="write the port to this file once serving")
    p.add_argument("--contexts", default=",".join(DEFAULT_CONTEXTS), help="comma-separated context names")
    p.add_argument("--server-version", default=SERVER_VERSION, help="gitVersion reported by /version")
    p.add_argument("--tick-interval", type=float, default=0.5, help="seconds between followed log lines")
    args = p.parse_args(argv)

    cluster = FakeCluster(args.state, args.kubeconfig, args.seed, args.log, args.port,
                          [c for c in args.contexts.split(",") if c], args.server_version, args.tick_interval)
    port = cluster.bind()

    def on_signal(signum, frame):
        cluster.stopping.set()
        threading.Thread(target=cluster._httpd.shutdown, daemon=True).start()

    signal.signal(signal.SIGTERM, on_signal)
    signal.signal(signal.SIGINT, on_signal)
    # The ready file first: whoever sees the line may read the file at once.
    if args.ready_file:
        tmp = args.ready_file + ".tmp"
        with open(tmp, "w") as f:
            f.write("%d\n" % port)
        os.replace(tmp, args.ready_file)
    print("READY %d" % port, flush=True)
    cluster.serve_forever()
    cluster._httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
