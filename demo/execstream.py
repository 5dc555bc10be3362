"""`pods/exec` for the fake cluster: just enough for `kubectl cp` into a container.

kubectl runs a command in the container over a WebSocket (subprotocol v5.channel.k8s.io): each
binary message starts with its stream number (0 stdin, 1 stdout, 2 stderr, 3 the final Status,
255 "this stream is closed"). The commands kubectl cp sends are run here against a small model of
each container's file system kept in the store: `test -d PATH` and `tar -xmf - [-C DIR]`; `ps`
lists one process named after the container. Anything else fails as a missing executable would.
"""

import base64
import hashlib
import io
import json
import posixpath
import struct
import tarfile
import urllib.parse

PROTOCOL = "v5.channel.k8s.io"
GUID = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11"
STDIN, STDOUT, STDERR, ERROR, CLOSE = 0, 1, 2, 3, 255
# Folders every container has before anything is copied into it.
BASE_FOLDERS = ("/", "/tmp", "/etc", "/home", "/root", "/usr", "/var")


class Files:
    """The copied files of every container: {"ns/pod/container": {path: entry}}, where an entry is
    {"type": "dir"} or {"type": "file", "data": base64, "mode": int}."""

    def __init__(self, files=None):
        self.by_container = {k: dict(v) for k, v in (files or {}).items()}

    def of(self, ns, pod, container):
        return self.by_container.setdefault("%s/%s/%s" % (ns, pod, container), {})

    def is_dir(self, entries, path):
        path = posixpath.normpath(path) if path else "/"
        if path in BASE_FOLDERS or (entries.get(path) or {}).get("type") == "dir":
            return True
        prefix = path.rstrip("/") + "/"
        return any(p.startswith(prefix) for p in entries)


def run(files, entries, argv, stdin, container=""):
    """Runs one command; (exit status, stdout bytes, stderr bytes)."""
    if argv and argv[0] == "ps":
        return 0, ("UID        PID  PPID  CMD\nroot         1     0  /bin/%s\n" % container).encode(), b""
    if len(argv) == 3 and argv[:2] == ["test", "-d"]:
        return (0 if files.is_dir(entries, argv[2]) else 1), b"", b""
    if argv and argv[0] == "tar" and "-" in argv and any(a.startswith("-x") for a in argv):
        folder = argv[argv.index("-C") + 1] if "-C" in argv[:-1] else "/"
        return extract(files, entries, folder, stdin)
    return 127, b"", ('exec: "%s": executable file not found in $PATH\n' % (argv[0] if argv else "")).encode()


def extract(files, entries, folder, data):
    if not files.is_dir(entries, folder):
        return 2, b"", ("tar: %s: Cannot open: No such file or directory\n" % folder).encode()
    try:
        archive = tarfile.open(fileobj=io.BytesIO(data), mode="r:*")
    except tarfile.TarError as e:
        return 2, b"", ("tar: %s\n" % e).encode()
    base = posixpath.normpath(folder)
    with archive:
        for member in archive.getmembers():
            path = posixpath.normpath(posixpath.join(base, member.name))
            if not (path == base or path.startswith(base.rstrip("/") + "/")):
                continue  # a name that climbs out of the folder is not written
            if member.isdir():
                entries[path] = {"type": "dir"}
            elif member.isfile():
                content = archive.extractfile(member).read()
                entries[path] = {"type": "file", "data": base64.b64encode(content).decode(),
                                 "mode": member.mode}
    return 0, b"", b""


def status(code):
    if code == 0:
        return {"metadata": {}, "status": "Success"}
    return {"metadata": {}, "status": "Failure", "reason": "NonZeroExitCode",
            "message": "command terminated with non-zero exit code: exit status %d" % code,
            "details": {"causes": [{"reason": "ExitCode", "message": str(code)}]}}


# ---------------------------------------------------------------- WebSocket framing (RFC 6455)

def read_frame(rfile):
    """(final, opcode, payload), or None when the connection ended."""
    head = rfile.read(2)
    if len(head) < 2:
        return None
    final, opcode, length = bool(head[0] & 0x80), head[0] & 0x0F, head[1] & 0x7F
    if length == 126:
        length = struct.unpack(">H", rfile.read(2))[0]
    elif length == 127:
        length = struct.unpack(">Q", rfile.read(8))[0]
    mask = rfile.read(4) if head[1] & 0x80 else b"\0\0\0\0"
    payload = bytearray(rfile.read(length))
    if len(payload) < length:
        return None
    for i in range(length):
        payload[i] ^= mask[i % 4]
    return final, opcode, bytes(payload)


def write_frame(wfile, opcode, payload):
    head = bytes([0x80 | opcode])
    if len(payload) < 126:
        head += bytes([len(payload)])
    elif len(payload) < 1 << 16:
        head += bytes([126]) + struct.pack(">H", len(payload))
    else:
        head += bytes([127]) + struct.pack(">Q", len(payload))
    wfile.write(head + payload)
    wfile.flush()


def read_messages(handler):
    """The data messages of the connection, each put together from its fragments, until kubectl
    closes the connection; pings are answered on the way."""
    message = None
    while True:
        frame = read_frame(handler.rfile)
        if frame is None:
            return
        final, opcode, payload = frame
        if opcode == 0x8:  # close
            return
        if opcode == 0x9:  # ping
            write_frame(handler.wfile, 0xA, payload)
            continue
        if opcode in (0x1, 0x2):
            message = bytearray(payload)
        elif opcode == 0x0 and message is not None:
            message += payload
        else:
            continue
        if final:
            yield bytes(message)
            message = None


def read_stdin(handler):
    """Stream 0 until kubectl says it is closed (or closes the connection)."""
    data = bytearray()
    for message in read_messages(handler):
        if message[:1] == bytes([STDIN]):
            data += message[1:]
        elif message[:2] == bytes([CLOSE, STDIN]):
            break
    return bytes(data)


class ExecError(Exception):
    """An exec request refused before the upgrade; the server answers it as an API error."""

    def __init__(self, code, reason, message):
        super().__init__(message)
        self.code, self.reason, self.message = code, reason, message


def serve(handler, store, files, pods, ns, pod_name):
    """Answers one exec request of the handler (a BaseHTTPRequestHandler) for a pod of the store;
    `pods` is the store's pod resource."""
    query = urllib.parse.parse_qs(urllib.parse.urlsplit(handler.path).query, keep_blank_values=True)
    argv = query.get("command", [])
    pod = store.get(pods, ns, pod_name)
    names = [c["name"] for c in (pod.get("spec") or {}).get("containers") or []]
    container = (query.get("container") or [""])[-1] or (names[0] if names else "")
    if container not in names:
        raise ExecError(400, "BadRequest", "container %s is not valid for pod %s" % (container, pod_name))
    if not argv:
        raise ExecError(400, "BadRequest", "you must specify at least 1 command")
    if (pod.get("status") or {}).get("phase") in ("Succeeded", "Failed"):
        raise ExecError(400, "BadRequest", "cannot exec into a container in a completed pod")
    key = handler.headers.get("Sec-WebSocket-Key")
    offered = [p.strip() for p in (handler.headers.get("Sec-WebSocket-Protocol") or "").split(",")]
    if handler.headers.get("Upgrade", "").lower() != "websocket" or not key:
        raise ExecError(400, "BadRequest", "Upgrade request required")
    if PROTOCOL not in offered:
        raise ExecError(400, "BadRequest", "only the %s protocol is served" % PROTOCOL)
    accept = base64.b64encode(hashlib.sha1((key + GUID).encode()).digest()).decode()
    handler.close_connection = True
    handler.send_response(101, "Switching Protocols")
    handler.send_header("Upgrade", "websocket")
    handler.send_header("Connection", "Upgrade")
    handler.send_header("Sec-WebSocket-Accept", accept)
    handler.send_header("Sec-WebSocket-Protocol", PROTOCOL)
    handler.end_headers()
    handler.wfile.flush()
    stdin = read_stdin(handler) if (query.get("stdin") or ["false"])[-1] == "true" else b""
    with store.lock:
        code, out, err = run(files, files.of(ns, pod_name, container), argv, stdin, container)
        store.save()
    try:
        if out:
            write_frame(handler.wfile, 0x2, bytes([STDOUT]) + out)
        if err:
            write_frame(handler.wfile, 0x2, bytes([STDERR]) + err)
        write_frame(handler.wfile, 0x2, bytes([ERROR]) + json.dumps(status(code)).encode())
        write_frame(handler.wfile, 0x8, struct.pack(">H", 1000))
    except OSError:
        pass

