"""Self tests of the fake cluster, driven through the real kubectl where it matters.

Each test class gets its own server and temporary HOME (kubectl caches
discovery there), so classes that change objects cannot disturb the listings
other classes check.
"""

import base64
import datetime
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import fakecluster  # noqa: E402
import k8sproto  # noqa: E402
import seed as seeds  # noqa: E402

KUBECTL = shutil.which("kubectl") or "/usr/bin/kubectl"
RECORDER = os.path.join(HERE, "kubectl-recorder")
TAB, LF = "\t", "\n"


class Cluster:
    """A server in a temporary folder plus helpers to run kubectl against it and read what it stored."""

    def __init__(self, seed="default", **options):
        self.dir = tempfile.mkdtemp(prefix="fakecluster-test-")
        self.state_path = os.path.join(self.dir, "state.json")
        self.kubeconfig = os.path.join(self.dir, "kubeconfig")
        self.log_path = os.path.join(self.dir, "requests.log")
        self.home = os.path.join(self.dir, "home")
        os.mkdir(self.home)
        self.server = fakecluster.FakeCluster(self.state_path, self.kubeconfig, seed, self.log_path,
                                              tick_interval=0.2, **options).start()

    def close(self):
        self.server.stop()
        shutil.rmtree(self.dir, ignore_errors=True)

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items() if not k.startswith("KUBE")}
        env.update(HOME=self.home, KUBECONFIG=self.kubeconfig, KUBECACHEDIR=os.path.join(self.home, "cache"))
        env.update(extra)
        return env

    def kubectl(self, *args, check=True, timeout=30, **env):
        if not any(a.startswith("--request-timeout") for a in args):
            args += ("--request-timeout=5s",)
        p = subprocess.run([KUBECTL, *args], env=self.env(**env), capture_output=True, text=True, timeout=timeout)
        if check and p.returncode != 0:
            raise AssertionError("kubectl %s failed (%d): %s" % (" ".join(args), p.returncode, p.stderr))
        return p

    def popen(self, *args, limit=20):
        """A long-running kubectl; killed after `limit` seconds so a missing line fails instead of hanging."""
        p = subprocess.Popen([KUBECTL, *args], env=self.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                             text=True)
        watchdog = threading.Timer(limit, p.kill)
        watchdog.daemon = True
        watchdog.start()
        return p

    def state(self):
        with open(self.state_path, encoding="utf-8") as f:
            return json.load(f)

    def find(self, kind, name, namespace=None):
        for o in self.state()["items"]:
            m = o["metadata"]
            if o["kind"] == kind and m["name"] == name and m.get("namespace") == namespace:
                return o
        return None

    def names(self, kind, namespace):
        return sorted(o["metadata"]["name"] for o in self.state()["items"]
                      if o["kind"] == kind and o["metadata"].get("namespace") == namespace)

    def requests(self):
        with open(self.log_path, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def http(self, method, path, body=None, ctype="application/json"):
        data = body if isinstance(body, bytes) or body is None else json.dumps(body).encode()
        req = urllib.request.Request(self.server.url() + path, data=data, method=method,
                                     headers={"Content-Type": ctype} if data is not None else {})
        try:
            with urllib.request.urlopen(req, timeout=10) as r:
                code, raw = r.status, r.read()
        except urllib.error.HTTPError as e:
            code, raw = e.code, e.read()
        try:
            return code, json.loads(raw)
        except ValueError:
            return code, raw.decode()


class ClusterTestCase(unittest.TestCase):
    options = {}

    @classmethod
    def setUpClass(cls):
        cls.c = Cluster(**cls.options)

    @classmethod
    def tearDownClass(cls):
        cls.c.close()

    def lines(self, *args):
        return self.c.kubectl(*args).stdout.splitlines()


class DiscoveryTest(ClusterTestCase):
    KINDS = ["pod", "deployment.apps", "service", "endpoints", "persistentvolume", "daemonset.apps",
             "replicaset.apps", "cronjob.batch", "job.batch", "clusterrole.rbac.authorization.k8s.io",
             "configmap", "secret", "serviceaccount", "event", "namespace"]

    def test_the_words_users_type_resolve_to_their_kinds(self):
        spellings = {
            "short names": "po,deploy,svc,ep,pv,ds,rs,cj,job,clusterroles,cm,secrets,sa,ev,ns",
            "singular": "pod,deployment,service,endpoints,persistentvolume,daemonset,replicaset,cronjob,job,"
                        "clusterrole,configmap,secret,serviceaccount,event,namespace",
            "plural": "pods,deployments,services,endpoints,persistentvolumes,daemonsets,replicasets,cronjobs,"
                      "jobs,clusterroles,configmaps,secrets,serviceaccounts,events,namespaces",
        }
        for label, words in spellings.items():
            with self.subTest(label):
                kinds = {line.split("/")[0] for line in self.lines("get", words, "-A", "-o", "name")}
                self.assertEqual(sorted(kinds), sorted(self.KINDS))

    def test_kubectl_falls_back_from_aggregated_discovery(self):
        cache = os.path.join(self.c.dir, "fresh-cache")
        self.c.kubectl("get", "ns", "-o", "name", KUBECACHEDIR=cache)
        reqs = [r for r in self.c.requests() if r["method"] == "GET"]
        api = next(r for r in reqs if r["path"] == "/api")
        self.assertIn("as=APIGroupDiscoveryList", api["accept"])
        paths = {r["path"] for r in reqs}
        for gv in ("/api/v1", "/apis/apps/v1", "/apis/batch/v1", "/apis/rbac.authorization.k8s.io/v1"):
            self.assertIn(gv, paths)

    def test_unknown_things_are_404_status_objects(self):
        for path in ("/apis/metrics.k8s.io/v1beta1", "/api/v2", "/api/v1/widgets",
                     "/api/v1/namespaces/default/persistentvolumes", "/apis/apps/v1/namespaces/default/pods"):
            with self.subTest(path):
                code, body = self.c.http("GET", path)
                self.assertEqual(code, 404)
                self.assertEqual((body["kind"], body["reason"], body["code"]), ("Status", "NotFound", 404))
        p = self.c.kubectl("get", "widgets", check=False)
        self.assertNotEqual(p.returncode, 0)
        self.assertIn('the server doesn\'t have a resource type "widgets"', p.stderr)

    def test_subresources_are_announced(self):
        code, body = self.c.http("GET", "/apis/apps/v1")
        scale = next(r for r in body["resources"] if r["name"] == "deployments/scale")
        self.assertEqual((scale["group"], scale["version"], scale["kind"]), ("autoscaling", "v1", "Scale"))
        code, body = self.c.http("GET", "/api/v1")
        self.assertIn("pods/log", [r["name"] for r in body["resources"]])


class ListingTest(ClusterTestCase):
    def test_seed_times_lie_back_from_the_start(self):
        # A living cluster: the newest objects minutes old, the oldest some weeks, none from the future.
        now = datetime.datetime.now(datetime.timezone.utc)
        ages = []
        for obj in self.c.state()["items"]:
            for stamp in (obj["metadata"]["creationTimestamp"], obj.get("status", {}).get("startTime")):
                if stamp:
                    ages.append(now - fakecluster.parse_time(stamp))
        self.assertGreaterEqual(min(ages), datetime.timedelta(minutes=9))
        self.assertLess(min(ages), datetime.timedelta(hours=1))
        self.assertGreater(max(ages), datetime.timedelta(weeks=4))
        self.assertLess(max(ages), datetime.timedelta(weeks=16))
        self.assertEqual(seeds.shift_text("2024-03-05T16:10:00Z", self.c.server.store.seeded_at),
                         self.c.server.store.seeded_at.strftime("%Y-%m-%dT%H:%M:%SZ"))

    def test_jsonpath_lists_the_seeded_pods_of_a_namespace(self):
        out = self.c.kubectl("get", "po", "-n", "default",
                             "-o=jsonpath={range .items[*]}{.metadata.name}{\"\\n\"}{end}").stdout
        self.assertEqual(out.split(), self.c.names("Pod", "default"))
        self.assertIn("worker-pending", out.split())

    def test_all_namespaces_keeps_same_named_pods_apart(self):
        out = self.lines("get", "pods", "--all-namespaces",
                         "-o=jsonpath={range .items[*]}{.metadata.namespace}/{.metadata.name}{\"\\n\"}{end}")
        self.assertIn("default/debug", out)
        self.assertIn("staging/debug", out)
        self.assertEqual(len(out), len([o for o in self.c.state()["items"] if o["kind"] == "Pod"]))
        self.assertEqual({line.split("/")[0] for line in out}, {"default", "kube-system", "staging"})

    def test_cluster_scoped_kinds(self):
        self.assertEqual(self.lines("get", "pv", "-o", "name"),
                         ["persistentvolume/pv-data-01", "persistentvolume/pv-old", "persistentvolume/pv-shared-logs"])
        self.assertEqual(
            self.c.kubectl("get", "clusterroles", "-o=jsonpath={.items[*].metadata.name}").stdout,
            "cluster-admin monitoring-aggregate pod-reader")
        claim = self.c.kubectl("get", "pv", "pv-data-01",
                               "-o=jsonpath={.spec.claimRef.namespace}/{.spec.claimRef.name}").stdout
        self.assertEqual(claim, "default/data-web-0")

    def test_selectors(self):
        cases = [
            (["-l", "app=web"], ["web-7d4b9c8f6-abcde", "web-7d4b9c8f6-fghij"]),
            (["-l", "app==web,pod-template-hash=7d4b9c8f6"], ["web-7d4b9c8f6-abcde", "web-7d4b9c8f6-fghij"]),
            (["-l", "app in (api,worker)"], ["api-5c6d7e8f9-klmno", "worker-pending"]),
            (["-l", "app,app!=web"], ["api-5c6d7e8f9-klmno", "worker-pending"]),
            (["-l", "!app"], ["backup-manual-001-x7k2p", "debug"]),
            (["--field-selector", "metadata.name=debug", "-A"], ["debug", "debug"]),
            (["--field-selector", "status.phase!=Running"], ["backup-manual-001-x7k2p", "worker-pending"]),
            (["-l", "app=nothing"], []),
        ]
        for args, expected in cases:
            with self.subTest(args):
                out = self.c.kubectl("get", "pods", *args, "-o=jsonpath={.items[*].metadata.name}").stdout
                self.assertEqual(out.split(), expected)

    def test_chunked_listing_follows_continue_tokens(self):
        whole = self.lines("get", "pods", "-A", "-o", "name")
        chunked = self.lines("get", "pods", "-A", "-o", "name", "--chunk-size=3")
        self.assertEqual(chunked, whole)
        pages = [r for r in self.c.requests() if r["path"] == "/api/v1/pods" and "limit=3" in r["query"]]
        self.assertEqual(len(pages), 4)  # ten pods in pages of three
        self.assertTrue(all("continue=" in r["query"] for r in pages[1:]))

    def test_default_output_is_a_table(self):
        out = self.lines("get", "po")
        self.assertEqual(out[0].split(), ["NAME", "AGE"])
        self.assertEqual([line.split()[0] for line in out[1:]], self.c.names("Pod", "default"))
        # Seed times lie back from the start: the first pod, api-..., is some days old.
        first = self.c.find("Pod", out[1].split()[0], "default")
        self.assertEqual(out[1].split()[1], fakecluster.human_age(first["metadata"]["creationTimestamp"]))
        self.assertRegex(out[1].split()[1], r"^\d+d\d*h?$")
        wide = self.lines("get", "po", "-A")
        self.assertEqual(wide[0].split(), ["NAMESPACE", "NAME", "AGE"])
        self.assertIn(["staging", "debug"], [line.split()[:2] for line in wide])
        accept = [r["accept"] for r in self.c.requests() if r["path"] == "/api/v1/namespaces/default/pods"][-1]
        self.assertIn("as=Table", accept)

    def test_human_age(self):
        now = time.time()
        cases = [(5, "5s"), (119, "119s"), (125, "2m5s"), (600, "10m"), (3 * 3600 + 60, "3h1m"),
                 (30 * 3600, "30h"), (3 * 86400 + 3600, "3d1h"), (40 * 86400, "40d"),
                 (800 * 86400, "2y70d"), (-100, "<invalid>")]
        for seconds, text in cases:
            with self.subTest(seconds):
                stamp = time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime(now - seconds))
                self.assertEqual(fakecluster.human_age(stamp), text)


class TemplateFactsTest(ClusterTestCase):
    """What kubectl prints for the desktop client's listing templates against the seed.

    These are facts about kubectl, kept exact so a parser change on the client side
    can be checked against them: a JSONPath {range} without {end} runs its body once
    more after the last item with every field empty, go-template fields that are
    absent print <no value>, and a message printed with %q stays on its line. Time
    stamps are written as in seed.py and moved as the seed moves them.
    """

    CASES = [
        ("pods", ["get", "pods",
                  "-o=jsonpath={range .items[*]}{.metadata.name}\t{.status.containerStatuses[*].ready}\t"
                  "{.status.phase}\t{.status.containerStatuses[*].restartCount}\t"
                  "{.status.containerStatuses[*].state.*.reason}\t{.status.startTime}\t"
                  "{.spec.containers[*].name}\n{end}"],
         "api-5c6d7e8f9-klmno\tfalse true\tRunning\t7 0\tCrashLoopBackOff\t2024-03-02T09:30:02Z\tapi proxy\n"
         "backup-manual-001-x7k2p\tfalse\tSucceeded\t0\tCompleted\t2024-03-03T02:00:01Z\tbackup\n"
         "debug\ttrue\tRunning\t0\t\t2024-03-05T15:00:01Z\tshell\n"
         "web-7d4b9c8f6-abcde\ttrue true\tRunning\t0 1\t\t2024-03-01T08:00:01Z\tnginx log-shipper\n"
         "web-7d4b9c8f6-fghij\ttrue true\tRunning\t0 0\t\t2024-03-01T08:00:11Z\tnginx log-shipper\n"
         "worker-pending\t\tPending\t\t\t\tworker\n"),
        ("configmaps without {end}", ["get", "configmaps",
                                      "-o=jsonpath={range .items[*]}{.metadata.name}\t{.metadata.creationTimestamp}\n"],
         "app-config\t2024-02-01T09:59:00Z\nempty-config\t2024-02-11T09:00:00Z\n"
         "kube-root-ca.crt\t2024-01-10T09:00:05Z\n\t\n"),
        ("services without {end}", ["get", "services",
                                    "-o=jsonpath={range .items[*]}{.metadata.name}\t{.spec.type}\t{.spec.clusterIP}\t"
                                    "{.status.loadBalancer.ingress[0].hostname}\t"
                                    "{.spec.ports[*].port}:{.spec.ports[*].nodePort}\t"
                                    "{.metadata.creationTimestamp}\n"],
         "api-internal\tLoadBalancer\t10.96.30.8\t\t9090:32090\t2024-03-02T09:29:30Z\n"
         "api-public\tLoadBalancer\t10.96.30.7\tapi-public.lb.example.test\t443:31443\t2024-03-02T09:29:00Z\n"
         "kubernetes\tClusterIP\t10.96.0.1\t\t443:\t2024-01-10T09:00:00Z\n"
         "legacy-db\tExternalName\t\t\t:\t2024-02-10T12:00:00Z\n"
         "web\tNodePort\t10.96.12.40\t\t80:30080\t2024-02-01T10:00:00Z\n"
         "\t\t\t\t:\t\n"),
        ("replica sets", ["get", "rs", "-ogo-template",
                          "--template={{range.items}}{{.metadata.name}}\t{{.status.replicas}}\t"
                          "{{.status.availableReplicas}}\t{{.status.readyReplicas}}\t"
                          "{{.metadata.creationTimestamp}}\n{{end}}"],
         "api-5c6d7e8f9\t1\t<no value>\t<no value>\t2024-03-02T09:29:00Z\n"
         "web-5f6a7b8c9\t0\t<no value>\t<no value>\t2024-02-01T10:00:00Z\n"
         "web-7d4b9c8f6\t2\t2\t2\t2024-03-01T07:59:50Z\n"),
        ("events sorted", ["get", "events", "--sort-by", ".lastTimestamp", "-ogo-template",
                           "--template={{range .items}}{{.metadata.name}}\t{{.type}}\t{{.reason}}\t"
                           "{{.involvedObject.kind}}\t{{.involvedObject.name}}\t{{.message}}\t"
                           "{{.metadata.creationTimestamp}}\n{{end}}"],
         "legacy-db.17b9a0fa\t<no value>\tSync\tService\tlegacy-db\t<no value>\t2024-02-10T12:00:05Z\n"
         "web.17b9a0b2\tNormal\tScalingReplicaSet\tDeployment\tweb\t"
         "Scaled up replica set web-7d4b9c8f6 from 0 to 2\t2024-03-01T07:59:50Z\n"
         "web-7d4b9c8f6-abcde.17b9a0b5\tNormal\tPulled\tPod\tweb-7d4b9c8f6-abcde\t"
         "Container image \"nginx:1.25\" already present on machine\t2024-03-01T08:00:01Z\n"
         "worker-pending.17b9a0d3\tWarning\tFailedScheduling\tPod\tworker-pending\t"
         "0/1 nodes are available: 1 Insufficient memory.\t2024-03-04T12:00:00Z\n"
         # A message with line breaks and a TAB breaks its line and adds fields (the text read
         # here has its CR LF as LF).
         "web-7d4b9c8f6-fghij.17b9a0c4\tWarning\tUnhealthy\tPod\tweb-7d4b9c8f6-fghij\t"
         "Readiness probe failed: HTTP probe failed with statuscode: 503\nbody:\tnot ready\nretry later\t"
         "2024-03-05T13:55:00Z\n"
         "api-5c6d7e8f9-klmno.17b9a0c1\tWarning\tBackOff\tPod\tapi-5c6d7e8f9-klmno\t"
         "Back-off restarting failed container api in pod api-5c6d7e8f9-klmno_default\t2024-03-02T09:31:00Z\n"),
        # Go's %q keeps the message on its line: escapes for the line breaks, the TAB and the quotes;
        # "with" prints nothing for a missing message.
        ("events with the message quoted", ["get", "events", "--sort-by", ".lastTimestamp", "-ogo-template",
                                            "--template={{range .items}}{{.metadata.name}}\t"
                                            "{{with .message}}{{printf \"%q\" .}}{{end}}\n{{end}}"],
         "legacy-db.17b9a0fa\t\n"
         "web.17b9a0b2\t\"Scaled up replica set web-7d4b9c8f6 from 0 to 2\"\n"
         "web-7d4b9c8f6-abcde.17b9a0b5\t\"Container image \\\"nginx:1.25\\\" already present on machine\"\n"
         "worker-pending.17b9a0d3\t\"0/1 nodes are available: 1 Insufficient memory.\"\n"
         "web-7d4b9c8f6-fghij.17b9a0c4\t"
         "\"Readiness probe failed: HTTP probe failed with statuscode: 503\\nbody:\\tnot ready\\r\\nretry later\"\n"
         "api-5c6d7e8f9-klmno.17b9a0c1\t\"Back-off restarting failed container api in pod "
         "api-5c6d7e8f9-klmno_default\"\n"),
        ("persistent volumes", ["get", "persistentvolumes", "-ogo-template",
                                "--template={{range.items}}{{.metadata.name}}\t{{.spec.capacity.storage}}\t"
                                "{{range .spec.accessModes}}{{.}},{{end}}\t{{.spec.persistentVolumeReclaimPolicy}}\t"
                                "{{.status.phase}}\t{{.spec.claimRef.namespace}}/{{.spec.claimRef.name}}\t"
                                "{{.spec.storageClassName}}\t{{.metadata.creationTimestamp}}\n{{end}}"],
         "pv-data-01\t10Gi\tReadWriteOnce,\tRetain\tBound\tdefault/data-web-0\tstandard\t2024-02-01T09:00:00Z\n"
         "pv-old\t1Gi\tReadWriteOnce,\tRecycle\tReleased\tstaging/old-claim\t<no value>\t2023-11-20T09:00:00Z\n"
         "pv-shared-logs\t500Mi\tReadWriteMany,ReadOnlyMany,\tDelete\tAvailable\t<no value>/<no value>\tnfs\t"
         "2024-02-02T09:00:00Z\n"),
        ("daemon sets", ["get", "ds", "-A", "-ogo-template",
                         "--template={{range.items}}{{.metadata.name}}\t{{.status.desiredNumberScheduled}}\t"
                         "{{.status.currentNumberScheduled}}\t{{.status.numberReady}}\t"
                         "{{.status.updatedNumberScheduled}}\t{{.status.numberAvailable}}\t"
                         "{{.spec.template.spec.nodeSelector}}\t{{.metadata.creationTimestamp}}\n{{end}}"],
         "gpu-exporter\t0\t0\t0\t<no value>\t<no value>\tmap[accelerator:nvidia kubernetes.io/os:linux]\t"
         "2024-02-15T13:00:00Z\n"
         "kube-proxy\t1\t1\t1\t1\t1\tmap[kubernetes.io/os:linux]\t2024-01-10T09:00:20Z\n"
         "node-agent\t3\t3\t2\t3\t2\t<no value>\t2024-02-21T08:00:00Z\n"),
        # An event without lastTimestamp (written through the events API) sorts first.
        ("events sorted, all namespaces", ["get", "events", "-A", "--sort-by", ".lastTimestamp", "-ogo-template",
                                           "--template={{range .items}}{{.metadata.namespace}}/{{.metadata.name}}"
                                           "\t{{.lastTimestamp}}\n{{end}}"],
         "staging/debug.17b9a0e7\t<no value>\n"
         "default/legacy-db.17b9a0fa\t<no value>\n"
         "staging/migrate-schema.17b9a0f8\t2024-02-22T09:03:00Z\n"
         "default/web.17b9a0b2\t2024-03-01T07:59:50Z\n"
         "default/web-7d4b9c8f6-abcde.17b9a0b5\t2024-03-01T08:00:01Z\n"
         "default/worker-pending.17b9a0d3\t2024-03-04T12:05:00Z\n"
         "default/web-7d4b9c8f6-fghij.17b9a0c4\t2024-03-05T13:58:00Z\n"
         "default/api-5c6d7e8f9-klmno.17b9a0c1\t2024-03-05T14:10:00Z\n"),
        ("namespaces", ["get", "namespaces", "-o=jsonpath={.items[*].metadata.name}"],
         "default kube-system staging"),
        ("contexts", ["config", "view", "-ojsonpath={.current-context}\n{range .contexts[*]}{.name}\t{end}"],
         "fake-one\nfake-one\tfake-two\t"),
    ]

    def test_listing_templates(self):
        for label, args, expected in self.CASES:
            with self.subTest(label):
                p = self.c.kubectl(*args)
                self.assertEqual(p.stdout, seeds.shift_text(expected, self.c.server.store.seeded_at))
                self.assertEqual(p.stderr, "")


class MutationTest(ClusterTestCase):
    def write(self, name, text):
        path = os.path.join(self.c.dir, name)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
        return path

    def test_create_from_yaml_then_already_exists(self):
        path = self.write("cm.yaml", "apiVersion: v1\nkind: ConfigMap\nmetadata:\n  name: made-by-test\n"
                                     "  labels: {origin: test}\ndata:\n  greeting: hello\n")
        before = int(self.c.state()["resourceVersion"])
        self.assertEqual(self.c.kubectl("create", "-f", path).stdout, "configmap/made-by-test created\n")
        obj = self.c.find("ConfigMap", "made-by-test", "default")
        self.assertEqual(obj["data"], {"greeting": "hello"})
        self.assertEqual(obj["metadata"]["labels"], {"origin": "test"})
        self.assertGreater(int(obj["metadata"]["resourceVersion"]), before)
        self.assertRegex(obj["metadata"]["uid"], r"^[0-9a-f-]{36}$")
        self.assertRegex(obj["metadata"]["creationTimestamp"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ$")
        again = self.c.kubectl("create", "-f", path, check=False)
        self.assertEqual(again.returncode, 1)
        self.assertIn('Error from server (AlreadyExists): error when creating "%s": configmaps "made-by-test" '
                      'already exists' % path, again.stderr)

    def test_create_in_a_missing_namespace(self):
        path = self.write("pod.yaml", "apiVersion: v1\nkind: Pod\nmetadata: {name: lost, namespace: nowhere}\n"
                                      "spec:\n  containers: [{name: c, image: busybox}]\n")
        p = self.c.kubectl("create", "-f", path, check=False)
        self.assertIn('Error from server (NotFound): error when creating "%s": namespaces "nowhere" not found'
                      % path, p.stderr)

    def test_delete_and_delete_again(self):
        self.assertEqual(self.c.kubectl("delete", "secret", "placeholder").stdout, 'secret "placeholder" deleted\n')
        self.assertIsNone(self.c.find("Secret", "placeholder", "default"))
        p = self.c.kubectl("delete", "secret", "placeholder", check=False)
        self.assertEqual(p.returncode, 1)
        self.assertIn('Error from server (NotFound): secrets "placeholder" not found', p.stderr)

    def test_deleting_an_owner_takes_its_dependents(self):
        self.c.kubectl("delete", "deployment", "api")
        self.assertIsNone(self.c.find("ReplicaSet", "api-5c6d7e8f9", "default"))
        self.assertIsNone(self.c.find("Pod", "api-5c6d7e8f9-klmno", "default"))
        self.assertIsNotNone(self.c.find("Pod", "worker-pending", "default"))

    def test_edit_with_a_sed_editor_changes_the_stored_object(self):
        self.c.kubectl("edit", "cm/app-config", EDITOR="sed -i 's/LOG_LEVEL: info/LOG_LEVEL: debug/'")
        data = self.c.find("ConfigMap", "app-config", "default")["data"]
        self.assertEqual(data["LOG_LEVEL"], "debug")
        self.assertEqual(data["FEATURE_X"], "on")
        patch = [r for r in self.c.requests() if r["method"] == "PATCH"][-1]
        self.assertEqual(patch["contentType"], "application/strategic-merge-patch+json")
        # One container of two changes: the list is merged by name and keeps its order.
        self.c.kubectl("edit", "deployment/web", EDITOR="sed -i -e s/nginx:1.25/nginx:1.26/")
        containers = self.c.find("Deployment", "web", "default")["spec"]["template"]["spec"]["containers"]
        self.assertEqual([(x["name"], x["image"]) for x in containers],
                         [("nginx", "nginx:1.26"), ("log-shipper", "fluent-bit:2.2")])
        self.assertEqual(self.c.find("Deployment", "web", "default")["metadata"]["generation"], 2)

    def test_patch_types(self):
        cases = [
            ("merge", '{"data":{"Corefile":null,"NEW":"1"}}', {"NEW": "1"}),
            ("json", '[{"op":"replace","path":"/data/NEW","value":"2"}]', {"NEW": "2"}),
            ("strategic", '{"data":{"OTHER":"3"}}', {"NEW": "2", "OTHER": "3"}),
        ]
        for kind, patch, expected in cases:
            with self.subTest(kind):
                self.c.kubectl("patch", "configmap", "coredns", "-n", "kube-system", "--type", kind, "-p", patch)
                self.assertEqual(self.c.find("ConfigMap", "coredns", "kube-system")["data"], expected)
        p = self.c.kubectl("patch", "configmap", "coredns", "-n", "kube-system", "--type", "json",
                           "-p", '[{"op":"remove","path":"/data/absent"}]', check=False)
        self.assertEqual(p.stderr, "The request is invalid: the server rejected our request due to an error in our "
                                   "request: json patch remove operation does not apply: doc is missing path: "
                                   "\"/data/absent\"\n")

    def test_scale_changes_spec_and_status(self):
        self.assertEqual(self.c.kubectl("scale", "deployment/web", "-n", "staging", "--replicas=4").stdout,
                         "deployment.apps/web scaled\n")
        dep = self.c.find("Deployment", "web", "staging")
        self.assertEqual((dep["spec"]["replicas"], dep["status"]["replicas"]), (4, 4))
        scale_call = [r for r in self.c.requests() if r["path"].endswith("/deployments/web/scale")][-1]
        self.assertEqual((scale_call["method"], scale_call["contentType"]), ("PATCH", "application/merge-patch+json"))
        # With a precondition kubectl reads the Scale and writes it back with PUT.
        self.c.kubectl("scale", "deployment/web", "-n", "staging", "--current-replicas=4", "--replicas=0")
        dep = self.c.find("Deployment", "web", "staging")
        self.assertEqual((dep["spec"]["replicas"], dep["status"]["replicas"], dep["status"]["readyReplicas"]),
                         (0, 0, 0))
        self.assertEqual([r["method"] for r in self.c.requests() if r["path"].endswith("/web/scale")][-2:],
                         ["GET", "PUT"])

    def test_create_job_from_cronjob_decodes_the_protobuf_body(self):
        out = self.c.kubectl("create", "job", "manually-run-x", "--from=cronjob/cleanup").stdout
        self.assertEqual(out, "job.batch/manually-run-x created\n")
        post = [r for r in self.c.requests() if r["method"] == "POST" and r["path"].endswith("/jobs")][-1]
        self.assertEqual(post["contentType"], fakecluster.PROTOBUF)
        job = self.c.find("Job", "manually-run-x", "default")
        cron = self.c.find("CronJob", "cleanup", "default")
        template = cron["spec"]["jobTemplate"]["spec"]["template"]
        got = job["spec"]["template"]
        self.assertEqual(got["spec"]["restartPolicy"], template["spec"]["restartPolicy"])
        self.assertEqual([(x["name"], x["image"], x["args"]) for x in got["spec"]["containers"]],
                         [(x["name"], x["image"], x["args"]) for x in template["spec"]["containers"]])
        self.assertEqual(job["spec"]["backoffLimit"], 2)
        self.assertEqual(job["metadata"]["annotations"]["cronjob.kubernetes.io/instantiate"], "manual")
        owner = job["metadata"]["ownerReferences"][0]
        self.assertEqual((owner["kind"], owner["name"], owner["uid"], owner["controller"]),
                         ("CronJob", "cleanup", cron["metadata"]["uid"], True))
        # Zero values the protobuf encoding carries are not stored, as the JSON form omits them.
        self.assertNotIn("tty", got["spec"]["containers"][0])
        self.assertNotIn("generation", got.get("metadata", {}))

    def test_replace_with_a_stale_object_conflicts(self):
        stale = self.c.kubectl("get", "cm", "empty-config", "-o", "json").stdout
        fresh = json.loads(stale)
        fresh["metadata"].pop("resourceVersion")
        fresh["data"] = {"changed": "meanwhile"}
        self.c.http("POST", "/_admin/objects", fresh)
        path = self.write("stale.json", stale)
        p = self.c.kubectl("replace", "-f", path, check=False)
        self.assertEqual(p.returncode, 1)
        self.assertIn('Operation cannot be fulfilled on configmaps "empty-config": the object has been modified',
                      p.stderr)
        self.assertEqual(self.c.find("ConfigMap", "empty-config", "default")["data"], {"changed": "meanwhile"})


def _dispatcher_has(version):
    return os.path.exists(os.path.join(os.path.dirname(os.path.realpath(KUBECTL)), "kubectl." + version))


@unittest.skipUnless(_dispatcher_has("1.27"), "the kubectl dispatcher has no 1.27 client")
class OlderClientTest(ClusterTestCase):
    """The dispatcher picks kubectl 1.27 for this server; that client validates with OpenAPI v2 and sends JSON."""
    options = {"server_version": "v1.27.3"}

    def test_create_edit_and_job_from_cronjob(self):
        self.assertIn("GitVersion:\"v1.27.", self.c.kubectl("version").stdout)
        path = os.path.join(self.c.dir, "cm.yaml")
        with open(path, "w") as f:
            f.write("apiVersion: v1\nkind: ConfigMap\nmetadata: {name: old-client}\ndata: {a: b}\n")
        self.c.kubectl("create", "-f", path)
        v2 = [r for r in self.c.requests() if r["path"] == "/openapi/v2"]
        self.assertTrue(v2 and "protobuf" in v2[0]["accept"])
        self.c.kubectl("edit", "cm/old-client", EDITOR="sed -i s/a:\\ b/a:\\ c/")
        self.assertEqual(self.c.find("ConfigMap", "old-client", "default")["data"], {"a": "c"})
        self.c.kubectl("create", "job", "old-manual", "--from=cronjob/nightly-backup")
        self.assertEqual(self.c.find("Job", "old-manual", "default")["spec"]["template"]["spec"]["containers"][0]
                         ["image"], "example/backup:2")


class PatchTest(unittest.TestCase):
    POD = {"metadata": {"name": "p", "labels": {"a": "1", "b": "2"}},
           "spec": {"containers": [{"name": "one", "image": "i:1", "args": ["x", "y"],
                                    "ports": [{"containerPort": 80, "name": "http"}]},
                                   {"name": "two", "image": "j:1"}],
                    "finalizers": ["f1", "f2"],
                    "strategy": {"type": "RollingUpdate", "rollingUpdate": {"maxSurge": 1}}}}

    def test_strategic_merge(self):
        cases = [
            ("maps merge recursively", {"metadata": {"labels": {"c": "3"}}},
             lambda o: o["metadata"]["labels"] == {"a": "1", "b": "2", "c": "3"}),
            ("null deletes a key", {"metadata": {"labels": {"a": None}}},
             lambda o: o["metadata"]["labels"] == {"b": "2"}),
            ("lists of named objects merge by name", {"spec": {"containers": [{"name": "two", "image": "j:2"}]}},
             lambda o: [(c["name"], c["image"]) for c in o["spec"]["containers"]] == [("one", "i:1"), ("two", "j:2")]),
            ("new named element is appended", {"spec": {"containers": [{"name": "three", "image": "k"}]}},
             lambda o: [c["name"] for c in o["spec"]["containers"]] == ["one", "two", "three"]),
            ("$setElementOrder reorders", {"spec": {"$setElementOrder/containers": [{"name": "two"}, {"name": "one"}],
                                                    "containers": [{"name": "one", "image": "i:2"}]}},
             lambda o: [(c["name"], c["image"]) for c in o["spec"]["containers"]] == [("two", "j:1"), ("one", "i:2")]),
            ("$patch delete removes an element", {"spec": {"containers": [{"name": "one", "$patch": "delete"}]}},
             lambda o: [c["name"] for c in o["spec"]["containers"]] == ["two"]),
            ("$patch replace on a map", {"metadata": {"labels": {"z": "9", "$patch": "replace"}}},
             lambda o: o["metadata"]["labels"] == {"z": "9"}),
            ("$patch replace on a list", {"spec": {"containers": [{"name": "solo"}, {"$patch": "replace"}]}},
             lambda o: o["spec"]["containers"] == [{"name": "solo"}]),
            ("$retainKeys drops the rest", {"spec": {"strategy": {"$retainKeys": ["type"], "type": "Recreate"}}},
             lambda o: o["spec"]["strategy"] == {"type": "Recreate"}),
            ("lists of scalars are replaced", {"spec": {"containers": [{"name": "one", "args": ["z"]}]}},
             lambda o: o["spec"]["containers"][0]["args"] == ["z"] and o["spec"]["containers"][0]["image"] == "i:1"),
            ("ports merge by containerPort",
             {"spec": {"containers": [{"name": "one", "ports": [{"containerPort": 80, "name": "web"},
                                                                {"containerPort": 443}]}]}},
             lambda o: o["spec"]["containers"][0]["ports"] == [{"containerPort": 80, "name": "web"},
                                                               {"containerPort": 443}]),
            ("$deleteFromPrimitiveList", {"spec": {"$deleteFromPrimitiveList/finalizers": ["f1"]}},
             lambda o: o["spec"]["finalizers"] == ["f2"]),
        ]
        for label, patch, check in cases:
            with self.subTest(label):
                out = fakecluster.apply_patch(self.POD, "application/strategic-merge-patch+json", patch)
                self.assertTrue(check(out), json.dumps(out))
                self.assertNotIn("$", json.dumps(out))
        self.assertEqual(self.POD["spec"]["containers"][1]["image"], "j:1")  # the input is left alone

    def test_json_patch(self):
        doc = {"a": {"b~c": 1, "d/e": 2}, "l": [1, 2]}
        cases = [
            ([{"op": "add", "path": "/l/-", "value": 3}], {"a": {"b~c": 1, "d/e": 2}, "l": [1, 2, 3]}),
            ([{"op": "add", "path": "/l/0", "value": 0}], {"a": {"b~c": 1, "d/e": 2}, "l": [0, 1, 2]}),
            ([{"op": "remove", "path": "/a/b~0c"}, {"op": "replace", "path": "/a/d~1e", "value": 5}],
             {"a": {"d/e": 5}, "l": [1, 2]}),
            ([{"op": "move", "from": "/l", "path": "/m"}], {"a": {"b~c": 1, "d/e": 2}, "m": [1, 2]}),
            ([{"op": "copy", "from": "/l/1", "path": "/n"}, {"op": "test", "path": "/n", "value": 2}],
             {"a": {"b~c": 1, "d/e": 2}, "l": [1, 2], "n": 2}),
        ]
        for ops, expected in cases:
            with self.subTest(ops):
                self.assertEqual(fakecluster.json_patch(doc, ops), expected)
        for ops in ([{"op": "remove", "path": "/nope"}], [{"op": "replace", "path": "/a/x", "value": 1}],
                    [{"op": "test", "path": "/l/0", "value": 9}], [{"op": "add", "path": "/l/7", "value": 1}]):
            with self.subTest(ops):
                with self.assertRaises(fakecluster.ApiError) as ctx:
                    fakecluster.json_patch(doc, ops)
                self.assertEqual(ctx.exception.code, 422)

    def test_merge_patch(self):
        doc = {"a": {"b": 1, "c": 2}, "l": [1, 2]}
        self.assertEqual(fakecluster.merge_patch(doc, {"a": {"b": None, "d": 3}, "l": [9]}),
                         {"a": {"c": 2, "d": 3}, "l": [9]})


def _varint(n):
    n &= (1 << 64) - 1
    out = b""
    while True:
        b, n = n & 0x7F, n >> 7
        out += bytes([b | (0x80 if n else 0)])
        if not n:
            return out


def _f(num, value):
    """One protobuf field: ints as varints, bytes/str/lists-of-fields as length-delimited."""
    if isinstance(value, bool) or isinstance(value, int):
        return _varint(num << 3) + _varint(int(value))
    if isinstance(value, str):
        value = value.encode()
    if isinstance(value, list):
        value = b"".join(value)
    return _varint(num << 3 | 2) + _varint(len(value)) + value


def _envelope(api_version, kind, raw):
    return k8sproto.MAGIC + _f(1, [_f(1, api_version), _f(2, kind)]) + _f(2, raw) + _f(4, fakecluster.PROTOBUF)


class ProtobufTest(unittest.TestCase):
    def test_decodes_a_configmap(self):
        meta = [_f(1, "cfg"), _f(3, "default"), _f(8, [_f(1, 1709280000)]), _f(9, b""),
                _f(11, [_f(1, "app"), _f(2, "web")]), _f(11, [_f(1, "tier"), _f(2, "")])]
        raw = [_f(1, meta), _f(2, [_f(1, "k"), _f(2, "v")]), _f(3, [_f(1, "bin"), _f(2, b"\x00\xff")]),
               _f(4, False), _f(99, "from a newer release")]
        obj = k8sproto.decode(_envelope("v1", "ConfigMap", b"".join(raw)))
        self.assertEqual(obj, {"apiVersion": "v1", "kind": "ConfigMap",
                               "metadata": {"name": "cfg", "namespace": "default",
                                            "creationTimestamp": "2024-03-01T08:00:00Z",
                                            "labels": {"app": "web", "tier": ""}},
                               "data": {"k": "v"}, "binaryData": {"bin": base64.b64encode(b"\x00\xff").decode()},
                               "immutable": False})  # a pointer field: false that was sent stays

    def test_special_types(self):
        # Service ports: IntOrString as text and as number.
        named = [_f(1, "http"), _f(2, "TCP"), _f(3, 80), _f(4, [_f(1, 1), _f(3, "web")]), _f(5, 30080)]
        numbered = [_f(3, 443), _f(4, [_f(1, 0), _f(2, 8443)])]
        svc = k8sproto.decode(_envelope("v1", "Service", _f(1, [_f(1, "s")]) + _f(2, [
            _f(1, named), _f(1, numbered), _f(2, [_f(1, "app"), _f(2, "web")]), _f(4, "NodePort")])))
        self.assertEqual(svc["spec"], {"ports": [{"name": "http", "protocol": "TCP", "port": 80, "targetPort": "web",
                                                  "nodePort": 30080}, {"port": 443, "targetPort": 8443}],
                                       "selector": {"app": "web"}, "type": "NodePort"})
        # Pod: Quantity maps, a negative int32, packed int64s, and zeros kept only where they mean something.
        resources = [_f(1, [_f(1, "cpu"), _f(2, [_f(1, "500m")])]), _f(2, [_f(1, "memory"), _f(2, [_f(1, "1Gi")])])]
        container = [_f(1, "c"), _f(2, "img"), _f(8, resources), _f(16, False), _f(18, False)]
        security = [_f(2, 0), _f(5, 0), _f(4, _varint(1000) + _varint(2000))]
        pod_spec = [_f(2, container), _f(4, 30), _f(11, False), _f(14, security), _f(25, -5)]
        pod = k8sproto.decode(_envelope("v1", "Pod", _f(2, pod_spec)))
        self.assertEqual(pod["spec"], {
            "containers": [{"name": "c", "image": "img",
                            "resources": {"limits": {"cpu": "500m"}, "requests": {"memory": "1Gi"}}}],
            "terminationGracePeriodSeconds": 30, "priority": -5,
            "securityContext": {"runAsUser": 0, "supplementalGroups": [1000, 2000]}})
        # Event: Time and MicroTime.
        event = k8sproto.decode(_envelope("v1", "Event", _f(7, [_f(1, 1709280000)]) +
                                          _f(10, [_f(1, 1709280000), _f(2, 123456789)])))
        self.assertEqual((event["lastTimestamp"], event["eventTime"]),
                         ("2024-03-01T08:00:00Z", "2024-03-01T08:00:00.123456Z"))
        # Deployment strategy percentages and a RawExtension holding JSON.
        dep = k8sproto.decode(_envelope("apps/v1", "Deployment", _f(2, [_f(1, 0), _f(4, [_f(2, [
            _f(1, [_f(1, 1), _f(3, "25%")]), _f(2, [_f(1, 0), _f(2, 1)])])])])))
        self.assertEqual(dep["spec"], {"replicas": 0, "strategy": {"rollingUpdate": {"maxUnavailable": "25%",
                                                                                     "maxSurge": 1}}})
        rev = k8sproto.decode(_envelope("apps/v1", "ControllerRevision", _f(2, [_f(1, b'{"spec":{"a":1}}')]) +
                                        _f(3, 4)))
        self.assertEqual((rev["data"], rev["revision"]), ({"spec": {"a": 1}}, 4))

    def test_rejects_bodies_it_cannot_read(self):
        for body in (b"{}", k8sproto.MAGIC + b"\x0a\x05\x0a", _envelope("v1", "Gadget", b"")):
            with self.subTest(body):
                with self.assertRaises(k8sproto.ProtoError):
                    k8sproto.decode(body)


class LogsTest(ClusterTestCase):
    POD = "web-7d4b9c8f6-abcde"

    def test_tail_and_container(self):
        self.assertEqual(self.lines("logs", self.POD, "-c", "log-shipper", "--tail=2"),
                         [self.POD + "/log-shipper line 4", self.POD + "/log-shipper line 5"])
        p = self.c.kubectl("logs", self.POD)
        self.assertEqual(p.stdout.splitlines()[0], self.POD + "/nginx line 1")
        self.assertIn('Defaulted container "nginx" out of: nginx, log-shipper', p.stderr)
        self.c.http("POST", "/_admin/logs", {"namespace": "default", "pod": self.POD, "container": "nginx",
                                             "lines": ["first", "second"]})
        self.assertEqual(self.lines("logs", self.POD, "-c", "nginx", "--tail=1", "--timestamps"),
                         [seeds.shift_text("2024-03-01T08:00:03.000000000Z second", self.c.server.store.seeded_at)])

    def test_raw_lines_are_served_as_their_bytes(self):
        raw = [b"valid", b"bad \xff byte", b"caf\xc3\xa9"]
        self.c.http("POST", "/_admin/logs", {"namespace": "staging", "pod": "debug", "container": "shell",
                                             "linesBase64": [base64.b64encode(line).decode() for line in raw]})
        url = self.c.server.url() + "/api/v1/namespaces/staging/pods/debug/log"
        with urllib.request.urlopen(url, timeout=10) as r:
            self.assertEqual(r.read(), b"".join(line + b"\n" for line in raw))

    def test_all_containers_asks_once_per_container(self):
        # kubectl 1.32 keeps the per-container streams in a map, so their order varies from run to run.
        out = self.lines("logs", "api-5c6d7e8f9-klmno", "--all-containers", "--tail=1")
        self.assertEqual(sorted(out), ["api-5c6d7e8f9-klmno/api line 5", "api-5c6d7e8f9-klmno/proxy line 5"])
        asked = [r["query"].split("&")[0] for r in self.c.requests() if r["path"].endswith("/api-5c6d7e8f9-klmno/log")]
        self.assertEqual(sorted(asked), ["container=api", "container=proxy"])

    def test_follow_streams_new_lines_until_the_client_goes(self):
        p = self.c.popen("logs", "-f", self.POD, "-c", "log-shipper", "--tail=1")
        try:
            got = [p.stdout.readline().rstrip("\n") for _ in range(3)]
        finally:
            p.kill()
            p.communicate()
        self.assertEqual(got, [self.POD + "/log-shipper line 5", self.POD + "/log-shipper tick 1",
                               self.POD + "/log-shipper tick 2"])
        self.assertEqual(self.c.kubectl("get", "pod", self.POD, "-o=jsonpath={.metadata.name}").stdout, self.POD)

    def test_follow_of_a_finished_container_ends_by_itself(self):
        out = self.c.kubectl("logs", "-f", "backup-manual-001-x7k2p", timeout=15).stdout.splitlines()
        self.assertEqual(len(out), 5)

    def test_errors(self):
        cases = [
            ("?container=nope", "container nope is not valid for pod %s" % self.POD),
            ("", "a container name must be specified for pod %s, choose one of: [nginx log-shipper]" % self.POD),
            ("?container=nginx&previous=true",
             'previous terminated container "nginx" in pod "%s" not found' % self.POD),
        ]
        for query, message in cases:
            with self.subTest(query):
                code, body = self.c.http("GET", "/api/v1/namespaces/default/pods/%s/log%s" % (self.POD, query))
                self.assertEqual((code, body["reason"], body["message"]), (400, "BadRequest", message))
        p = self.c.kubectl("logs", "worker-pending", check=False)
        self.assertIn('Error from server (BadRequest): container "worker" in pod "worker-pending" is waiting to '
                      'start: ContainerCreating', p.stderr)
        self.assertEqual(self.lines("logs", "api-5c6d7e8f9-klmno", "-c", "api", "--previous", "--tail=1"),
                         ["api-5c6d7e8f9-klmno/api previous 5"])


class CopyTest(ClusterTestCase):
    """kubectl cp into a container: exec over a WebSocket, `test -d` and `tar -xmf -` in the container."""

    def setUp(self):
        self.local = tempfile.mkdtemp(prefix="fakecluster-cp-")
        self.addCleanup(shutil.rmtree, self.local, ignore_errors=True)

    def write(self, name, data):
        path = os.path.join(self.local, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def files(self, pod, container):
        entries = self.c.state()["files"].get("default/%s/%s" % (pod, container), {})
        return {p: base64.b64decode(e["data"]) for p, e in entries.items() if e["type"] == "file"}

    def test_files_and_folders_arrive(self):
        big = bytes(range(256)) * 200  # more than one WebSocket frame
        asked_before = len(self.c.requests())
        cases = [
            # (local paths, destination, the container's files afterwards)
            ([self.write("a.txt", b"alpha\n")], "/tmp/", {"/tmp/a.txt": b"alpha\n"}),
            ([self.write("big.bin", big)], "/tmp", {"/tmp/big.bin": big}),
            ([self.write("conf/app.yaml", b"x: 1\n") and os.path.join(self.local, "conf")], "/etc/",
             {"/etc/conf/app.yaml": b"x: 1\n"}),
            # A destination that is no folder is the copy's new name.
            ([self.write("b.txt", b"beta")], "/tmp/renamed.txt", {"/tmp/renamed.txt": b"beta"}),
        ]
        for locations, destination, expected in cases:
            with self.subTest(destination):
                before = self.files("debug", "shell")
                for location in locations:
                    self.c.kubectl("cp", location, "debug:" + destination, "-c", "shell")
                after = self.files("debug", "shell")
                self.assertEqual({p: d for p, d in after.items() if before.get(p) != d}, expected)
        exec_requests = [r for r in self.c.requests()[asked_before:] if r["path"].endswith("/pods/debug/exec")]
        self.assertTrue(exec_requests)
        self.assertTrue(all(r["method"] == "GET" for r in exec_requests))  # WebSocket, never the SPDY fallback

    def test_errors(self):
        path = self.write("c.txt", b"gamma")
        cases = [
            (["debug:/tmp/", "-c", "nope"], "container nope is not valid for pod debug"),
            (["backup-manual-001-x7k2p:/tmp/"], "cannot exec into a container in a completed pod"),
            (["missing:/tmp/"], 'pods "missing" not found'),
        ]
        for target, message in cases:
            with self.subTest(target[0]):
                p = self.c.kubectl("cp", path, *target, check=False)
                self.assertNotEqual(p.returncode, 0)
                self.assertIn(message, p.stderr)
        self.assertEqual(self.files("debug", "nope"), {})


class ContextTest(ClusterTestCase):
    def test_config_view_shows_both_contexts(self):
        out = self.c.kubectl("config", "view", "-o=jsonpath={range .clusters[*]}{.name}={.cluster.server}\n{end}")
        port = self.c.server.port
        self.assertEqual(out.stdout.splitlines(), ["fake-one=http://127.0.0.1:%d/ctx/fake-one" % port,
                                                   "fake-two=http://127.0.0.1:%d/ctx/fake-two" % port])

    def test_request_log_tells_contexts_apart(self):
        copy = os.path.join(self.c.dir, "kubeconfig-copy")
        shutil.copy(self.c.kubeconfig, copy)
        self.c.kubectl("get", "pods", "-o", "name", KUBECONFIG=copy)
        self.assertEqual(self.c.kubectl("config", "use-context", "fake-two", KUBECONFIG=copy).stdout,
                         'Switched to context "fake-two".\n')
        self.c.kubectl("get", "configmaps", "-o", "name", KUBECONFIG=copy)
        self.c.kubectl("get", "secrets", "-o", "name", "--context", "fake-one", KUBECONFIG=copy)
        self.c.http("GET", "/api/v1/namespaces")
        seen = [(r["context"], r["path"]) for r in self.c.requests() if r["path"].startswith("/api/v1/")]
        self.assertIn(("fake-one", "/api/v1/namespaces/default/pods"), seen)
        # fake-two sets no namespace, so kubectl falls back to "default".
        self.assertIn(("fake-two", "/api/v1/namespaces/default/configmaps"), seen)
        self.assertIn(("fake-one", "/api/v1/namespaces/default/secrets"), seen)
        self.assertEqual(seen[-1], (None, "/api/v1/namespaces"))
        entry = self.c.requests()[-1]
        self.assertEqual(set(entry), {"accept", "context", "contentType", "method", "path", "query", "time",
                                      "userAgent"})


class AdminTest(ClusterTestCase):
    def test_objects_put_and_deleted_behind_kubectls_back(self):
        cm = {"apiVersion": "v1", "kind": "ConfigMap", "metadata": {"name": "injected", "namespace": "staging"},
              "data": {"v": "1"}}
        self.c.http("POST", "/_admin/objects", cm)
        get = ["get", "cm", "injected", "-n", "staging", "-o=jsonpath={.data.v} {.metadata.resourceVersion}"]
        v1, rv1 = self.c.kubectl(*get).stdout.split()
        cm["data"]["v"] = "2"
        self.c.http("POST", "/_admin/objects", {"items": [cm]})
        v2, rv2 = self.c.kubectl(*get).stdout.split()
        self.assertEqual((v1, v2), ("1", "2"))
        self.assertGreater(int(rv2), int(rv1))
        code, body = self.c.http("POST", "/_admin/delete", {"apiVersion": "v1", "kind": "ConfigMap",
                                                            "namespace": "staging", "name": "injected"})
        self.assertEqual(body, {"deleted": 1})
        self.assertIn('configmaps "injected" not found', self.c.kubectl(*get, check=False).stderr)
        code, state = self.c.http("GET", "/_admin/state")
        self.assertEqual(state, self.c.state())

    def test_injected_faults(self):
        self.c.http("POST", "/_admin/faults", {"method": "GET", "path": "/namespaces/default/pods$", "status": 403,
                                               "message": 'pods is forbidden: User "x" cannot list resource "pods"',
                                               "times": 1})
        p = self.c.kubectl("get", "pods", "-o", "name", check=False)
        self.assertIn('Error from server (Forbidden): pods is forbidden: User "x" cannot list resource "pods"',
                      p.stderr)
        self.assertIn("pod/debug", self.c.kubectl("get", "pods", "-o", "name").stdout)
        self.c.http("POST", "/_admin/faults", {"path": "/configmaps$", "delaySeconds": 3})
        start = time.monotonic()
        p = self.c.kubectl("get", "cm", "--request-timeout=1s", check=False)
        self.assertLess(time.monotonic() - start, 3)
        self.assertNotEqual(p.returncode, 0)
        self.c.http("DELETE", "/_admin/faults")
        self.assertIn("configmap/app-config", self.c.kubectl("get", "cm", "-o", "name").stdout)

    def test_watch_sees_changes(self):
        p = self.c.popen("get", "configmaps", "-n", "staging", "-w", "-o", "name")
        try:
            self.assertEqual(p.stdout.readline(), "configmap/kube-root-ca.crt\n")
            self.c.http("POST", "/_admin/objects", {"apiVersion": "v1", "kind": "ConfigMap",
                                                    "metadata": {"name": "arrived", "namespace": "staging"}})
            self.assertEqual(p.stdout.readline(), "configmap/arrived\n")
        finally:
            p.kill()
            p.communicate()


class ProcessTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="fakecluster-proc-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.home = os.path.join(self.dir, "home")

    def start(self, *extra):
        path = lambda name: os.path.join(self.dir, name)  # noqa: E731
        p = subprocess.Popen([sys.executable, os.path.join(HERE, "fakecluster.py"), "--port", "0",
                              "--state", path("state.json"), "--kubeconfig", path("kubeconfig"),
                              "--log", path("requests.log"), "--ready-file", path("ready"), *extra],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.reap, p)
        line = p.stdout.readline()
        self.assertRegex(line, r"^READY \d+\n$")
        return p, int(line.split()[1])

    def env(self):
        env = {k: v for k, v in os.environ.items() if not k.startswith("KUBE")}
        env.update(HOME=self.home, KUBECONFIG=os.path.join(self.dir, "kubeconfig"))
        return env

    def kubectl(self, *args):
        return subprocess.run([KUBECTL, *args, "--request-timeout=5s"], env=self.env(), capture_output=True,
                              text=True, timeout=30, check=True).stdout

    @staticmethod
    def reap(p):
        if p.poll() is None:
            p.kill()
        p.communicate()

    def stop(self, p):
        p.send_signal(signal.SIGTERM)
        self.assertEqual(p.wait(5), 0)

    def test_cli_serves_persists_and_reloads(self):
        p, port = self.start()
        with open(os.path.join(self.dir, "ready")) as f:
            self.assertEqual(int(f.read()), port)
        with open(os.path.join(self.dir, "kubeconfig")) as f:
            self.assertIn("server: http://127.0.0.1:%d/ctx/fake-one" % port, f.read())
        self.assertIn("pod/debug", self.kubectl("get", "pods", "-o", "name"))
        self.stop(p)
        # A state file that exists is loaded instead of seeding: change it between runs.
        state_path = os.path.join(self.dir, "state.json")
        with open(state_path) as f:
            state = json.load(f)
        state["items"] = [o for o in state["items"] if o["kind"] != "Pod" or o["metadata"]["name"] != "debug"]
        with open(state_path, "w") as f:
            json.dump(state, f)
        p, _ = self.start("--seed", "none")
        pods = self.kubectl("get", "pods", "-o", "name").split()
        self.assertNotIn("pod/debug", pods)
        self.assertIn("pod/worker-pending", pods)
        self.stop(p)
        with open(os.path.join(self.dir, "requests.log")) as f:
            self.assertTrue(all(json.loads(line)["context"] == "fake-one" for line in f))

    def test_sigterm_ends_open_log_streams(self):
        p, _ = self.start()
        follow = subprocess.Popen([KUBECTL, "logs", "-f", "debug", "--request-timeout=0"], env=self.env(),
                                  stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.reap, follow)
        self.assertEqual(follow.stdout.readline(), "debug/shell line 1\n")
        self.stop(p)
        follow.communicate(timeout=10)  # the stream ends with the server, so kubectl returns

    def test_seeds(self):
        for seed, pods in (("none", 0), ("pods:1200", 1200)):
            with self.subTest(seed):
                if os.path.exists(os.path.join(self.dir, "state.json")):
                    os.remove(os.path.join(self.dir, "state.json"))
                p, _ = self.start("--seed", seed)
                out = self.kubectl("get", "pods", "-A", "-o", "name").split()
                self.assertEqual(len(out), pods)
                self.assertEqual(self.kubectl("get", "ns", "-o=jsonpath={.items[*].metadata.name}"),
                                 "default kube-system staging")
                self.stop(p)


class RecorderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="recorder-")
        self.addCleanup(shutil.rmtree, self.dir, True)
        self.log = os.path.join(self.dir, "calls.jsonl")

    def run_recorder(self, args, stdin=None, **env):
        full = dict(os.environ, RECORDER_LOG=self.log, **env)
        return subprocess.run([RECORDER, *args], env=full, input=stdin, capture_output=True, timeout=10)

    def calls(self):
        with open(self.log, encoding="utf-8") as f:
            return [json.loads(line) for line in f]

    def test_records_arguments_exactly(self):
        args = ["get", "pods", "-o=jsonpath={range .items[*]}{.metadata.name}\t{end}\n", "", "two words", "ü"]
        self.run_recorder(args, MARKER="m1")
        call = self.calls()[0]
        self.assertEqual(call["argv"], args)
        self.assertEqual(call["env"]["MARKER"], "m1")
        self.assertEqual(call["cwd"], os.getcwd())
        self.assertNotIn("stdin", call)

    def test_canned_answers(self):
        out_file = os.path.join(self.dir, "out.txt")
        with open(out_file, "wb") as f:
            f.write(b"from\tfile\n")
        cases = [
            ({}, b"", b"", 0),
            ({"RECORDER_STDOUT": "a\tb\n", "RECORDER_STDERR": "warn\n", "RECORDER_EXIT": "3"}, b"a\tb\n", b"warn\n", 3),
            ({"RECORDER_STDOUT": "@" + out_file}, b"from\tfile\n", b"", 0),
        ]
        for env, out, err, code in cases:
            with self.subTest(env):
                p = self.run_recorder(["version"], **env)
                self.assertEqual((p.stdout, p.stderr, p.returncode), (out, err, code))

    def test_rules_pick_the_first_match(self):
        rules = os.path.join(self.dir, "rules.json")
        with open(rules, "w") as f:
            json.dump([{"match": ["get", "pods"], "stdout": "pods\n"},
                       {"match": ["get"], "stdout": "other\n", "exit": 1}], f)
        cases = [(["get", "-n", "x", "pods"], b"pods\n", 0), (["pods", "get"], b"other\n", 1),
                 (["delete"], b"fallback\n", 0)]
        for args, out, code in cases:
            with self.subTest(args):
                p = self.run_recorder(args, RECORDER_RULES=rules, RECORDER_STDOUT="fallback\n")
                self.assertEqual((p.stdout, p.returncode), (out, code))

    def test_stdin_is_kept_on_request(self):
        self.run_recorder(["apply", "-f", "-"], stdin=b"kind: ConfigMap\n", RECORDER_STDIN="1")
        self.assertEqual(self.calls()[0]["stdin"], "kind: ConfigMap\n")

    def test_parallel_runs_each_leave_one_line(self):
        threads = [threading.Thread(target=self.run_recorder, args=(["run", str(i)],)) for i in range(8)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
        self.assertEqual(sorted(int(c["argv"][1]) for c in self.calls()), list(range(8)))


if __name__ == "__main__":
    unittest.main()
