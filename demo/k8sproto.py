"""Decode Kubernetes protobuf request bodies into the JSON form the store keeps.

kubectl's typed clients may send `application/vnd.kubernetes.protobuf`: the
magic bytes b"k8s\\x00" and then a runtime.Unknown envelope whose `raw` holds
the object's own message. Decoding is driven by a table of field numbers
(k8s-proto-fields.json: message -> field number -> [json name, type, repeated]);
map fields are typed "map:KEY:VALUE" and arrive as repeated entry messages with
key = field 1, value = field 2.
"""

import base64
import datetime
import json
import os

MAGIC = b"k8s\x00"
META = "k8s.io.apimachinery.pkg.apis.meta.v1."
UNKNOWN = "k8s.io.apimachinery.pkg.runtime.Unknown"

_FIELDS = None

# Generated Go marshallers write every non-pointer field, zero or not, while the
# JSON form omits zero values. The table cannot tell pointers apart, so zero and
# false are dropped except for these pointer fields, where an explicit 0/false
# differs from "unset" (replicas: 0 is not the default of 1).
KEEP_ZERO = frozenset("""
    replicas suspend parallelism completions backoffLimit backoffLimitPerIndex maxFailedIndexes
    activeDeadlineSeconds ttlSecondsAfterFinished terminationGracePeriodSeconds revisionHistoryLimit
    progressDeadlineSeconds successfulJobsHistoryLimit failedJobsHistoryLimit startingDeadlineSeconds
    automountServiceAccountToken runAsUser runAsGroup runAsNonRoot readOnlyRootFilesystem privileged
    allowPrivilegeEscalation immutable optional defaultMode ready terminating enableServiceLinks
    shareProcessNamespace setHostnameAsFQDN hostUsers priority controller blockOwnerDeletion
    gracePeriodSeconds manualSelector orphanDependents
""".split())


def fields():
    global _FIELDS
    if _FIELDS is None:
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "k8s-proto-fields.json")
        with open(path, encoding="utf-8") as f:
            _FIELDS = json.load(f)
    return _FIELDS


class ProtoError(ValueError):
    pass


def _varint(buf, pos):
    result = shift = 0
    while True:
        if pos >= len(buf):
            raise ProtoError("truncated varint")
        b = buf[pos]
        pos += 1
        result |= (b & 0x7F) << shift
        if not b & 0x80:
            return result, pos
        shift += 7
        if shift > 63:
            raise ProtoError("varint too long")


def _records(buf):
    """Yield (field number, wire type, value) where value is an int or bytes."""
    pos = 0
    while pos < len(buf):
        key, pos = _varint(buf, pos)
        num, wire = key >> 3, key & 7
        if wire == 0:
            val, pos = _varint(buf, pos)
        elif wire == 2:
            n, pos = _varint(buf, pos)
            if pos + n > len(buf):
                raise ProtoError("truncated field %d" % num)
            val, pos = buf[pos:pos + n], pos + n
        elif wire == 1:
            val, pos = int.from_bytes(buf[pos:pos + 8], "little"), pos + 8
        elif wire == 5:
            val, pos = int.from_bytes(buf[pos:pos + 4], "little"), pos + 4
        else:
            raise ProtoError("unsupported wire type %d" % wire)
        yield num, wire, val


def _signed(v):
    # Negative int32/int64 values are sent as 64-bit two's complement varints.
    return v - (1 << 64) if v >= 1 << 63 else v


def _rfc3339(seconds, nanos=0, micro=False):
    t = datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc) + datetime.timedelta(seconds=seconds)
    if micro:
        return t.strftime("%Y-%m-%dT%H:%M:%S") + ".%06dZ" % (nanos // 1000)
    return t.strftime("%Y-%m-%dT%H:%M:%SZ")


def _go_duration(ns):
    if ns == 0:
        return "0s"
    sign, ns = ("-", -ns) if ns < 0 else ("", ns)
    h, rem = divmod(ns, 3600 * 10**9)
    m, rem = divmod(rem, 60 * 10**9)
    s = ("%f" % (rem / 1e9)).rstrip("0").rstrip(".")
    out = ("%dh" % h if h else "") + ("%dm" % m if h or m else "") + s + "s"
    return sign + out


def _scalar(typ, wire, val):
    if typ == "string":
        return val.decode("utf-8")
    if typ == "bytes":
        return base64.b64encode(val).decode("ascii")
    if typ == "bool":
        return bool(val)
    if typ in ("int32", "int64"):
        v = _signed(val)
        return v - (1 << 32) if typ == "int32" and v >= 1 << 31 else v
    raise ProtoError("unknown scalar type %s" % typ)


def _packed(typ, data):
    out, pos = [], 0
    while pos < len(data):
        v, pos = _varint(data, pos)
        out.append(_scalar(typ, 0, v))
    return out


def _special(name, buf):
    """Messages whose JSON form is not an object. Returns (True, value) if handled."""
    if name in (META + "Time", META + "MicroTime"):
        if not buf:
            return True, None  # a zero Time is sent as an empty message and is null in JSON
        d = decode_message(name, buf)
        return True, _rfc3339(d.get("seconds", 0), d.get("nanos", 0), name.endswith("MicroTime"))
    if name == META + "Duration":
        return True, _go_duration(decode_message(name, buf).get("duration", 0))
    if name == "k8s.io.apimachinery.pkg.util.intstr.IntOrString":
        d = decode_message(name, buf)
        return True, d.get("strVal", "") if d.get("type") == 1 else d.get("intVal", 0)
    if name == "k8s.io.apimachinery.pkg.api.resource.Quantity":
        return True, decode_message(name, buf).get("string", "0")
    if name in ("k8s.io.apimachinery.pkg.runtime.RawExtension", META + "FieldsV1"):
        raw = b""
        for num, _, val in _records(buf):
            if num == 1:
                raw = val
        return True, _embedded(raw)
    return False, None


def _embedded(raw):
    if not raw:
        return None
    if raw.startswith(MAGIC):
        return decode(raw)
    return json.loads(raw.decode("utf-8"))


def _value(typ, wire, val):
    if typ in ("string", "bytes", "bool", "int32", "int64"):
        return _scalar(typ, wire, val)
    if wire != 2:
        raise ProtoError("message %s sent with wire type %d" % (typ, wire))
    handled, out = _special(typ, val)
    return out if handled else decode_message(typ, val)


def decode_message(name, buf):
    table = fields().get(name)
    if table is None:
        raise ProtoError("no field table for message %s" % name)
    out = {}
    for num, wire, val in _records(buf):
        spec = table.get(str(num))
        if spec is None:
            continue  # a field newer than the table: skip it like protobuf does
        key, typ, repeated = spec
        if typ.startswith("map:"):
            _, ktyp, vtyp = typ.split(":", 2)
            k = v = None
            for enum, ewire, evalue in _records(val):
                if enum == 1:
                    k = _value(ktyp, ewire, evalue)
                elif enum == 2:
                    v = _value(vtyp, ewire, evalue)
            if v is None:
                v = "" if vtyp in ("string", "bytes") else {}
            out.setdefault(key, {})[k] = v
        elif repeated:
            if wire == 2 and typ in ("int32", "int64", "bool"):
                out.setdefault(key, []).extend(_packed(typ, val))
            else:
                out.setdefault(key, []).append(_value(typ, wire, val))
        else:
            v = _value(typ, wire, val)
            if v is None or v == "" or (isinstance(v, int) and not v and key not in KEEP_ZERO):
                out.pop(key, None)
                continue
            out[key] = v
    return out


def message_for(api_version, kind):
    group, _, version = api_version.rpartition("/")
    if kind in ("DeleteOptions", "CreateOptions", "PatchOptions", "UpdateOptions", "Status", "ListOptions"):
        return META + kind
    package = "core" if not group else group.split(".")[0]
    name = "k8s.io.api.%s.%s.%s" % (package, version, kind)
    if name in fields():
        return name
    suffix = ".%s.%s" % (version, kind)
    for candidate in fields():
        if candidate.endswith(suffix):
            return candidate
    raise ProtoError("no protobuf message known for %s %s" % (api_version, kind))


def decode(body):
    """Decode a b"k8s\\x00"-prefixed body into a JSON-ready dict with apiVersion and kind."""
    if not body.startswith(MAGIC):
        raise ProtoError("missing protobuf magic prefix")
    env = decode_message(UNKNOWN, body[len(MAGIC):])
    tm = env.get("typeMeta", {})
    api_version, kind = tm.get("apiVersion", ""), tm.get("kind", "")
    if env.get("contentEncoding"):
        raise ProtoError("content encoding %r is not supported" % env["contentEncoding"])
    raw = base64.b64decode(env.get("raw", ""))
    ctype = env.get("contentType", "")
    if ctype and "json" in ctype:
        obj = json.loads(raw.decode("utf-8"))
    else:
        obj = decode_message(message_for(api_version, kind), raw)
    out = {"apiVersion": api_version, "kind": kind} if api_version or kind else {}
    out.update(obj)
    return out
