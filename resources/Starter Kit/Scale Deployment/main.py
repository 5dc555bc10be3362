# Scales a deployment of the window's namespace, asking through the application's dialogs: a form
# for the deployment and the replica count, a confirmation, then the scale through the
# application's kubectl, and a notification when it is done.
#
# The application imports this file as the module "main", makes an Action and calls its run().
# Lines appended to self._logger.log go to the console after every call. To ask the user, store
# the texts in self._state (and the form in self.form) and raise an exception whose text is
# "OKDialog", "OKCancelDialog", "Notification" or "FormDialog"; when self._callback is not None,
# the answer comes back through self._run_callback.

import os
import subprocess


class Logger:
    def __init__(self):
        self.log = []


class Field:
    def __init__(self, field_type, label=None, placeholder=None, initial=None, choices=(), checked=False):
        self.field_type = field_type
        self.label = label
        self.placeholder = placeholder
        self.initial = initial
        self.choices = choices
        self.checked = checked


class Form:
    def __init__(self, fields):
        self.fields = fields


def kubectl(*arguments):
    """Runs the application's kubectl on the window's kubeconfig, context and namespace."""
    command = [os.environ["KUBECTL"]]
    if os.environ.get("KUBECONFIG"):
        command += ["--kubeconfig", os.environ["KUBECONFIG"]]
    if os.environ.get("CONTEXT"):
        command += ["--context", os.environ["CONTEXT"]]
    command += ["-n", os.environ["NAMESPACE"]] + list(arguments)
    done = subprocess.run(command, capture_output=True, text=True, timeout=60)
    return done.stdout.strip(), done.stderr.strip()


class Action:
    def __init__(self):
        self._logger = Logger()
        self._state = {}
        self._callback = None
        self.form = Form({})
        self.step = None
        self.deployment = None
        self.replicas = None

    def log(self, line):
        self._logger.log.append(line)

    def run(self):
        names, error = kubectl("get", "deployments", "-o", "jsonpath={.items[*].metadata.name}")
        deployments = names.split()
        if not deployments:
            self._state = {"title": "No Deployments",
                           "dialog_text": error or "The namespace %s has no deployments." % os.environ["NAMESPACE"]}
            self._callback = None
            raise Exception("OKDialog")
        self._state = {"title": "Scale Deployment",
                       "dialog_text": "Namespace %s" % os.environ["NAMESPACE"],
                       "ok_button_text": "Next", "cancel_button_text": "Cancel"}
        self.form = Form({
            "deployment": Field("dropdown", choices=deployments, initial=None),
            "replicas": Field("textfield", placeholder="a whole number", initial="1"),
        })
        self.step = "form"
        self._callback = True
        raise Exception("FormDialog")

    def _run_callback(self, *answer):
        if self.step == "form":
            self.ask_to_confirm(answer[0])
        elif self.step == "confirm":
            self.scale(answer[0])
        elif self.step == "notified":
            self._callback = None

    def ask_to_confirm(self, values):
        self.deployment = values["deployment"]
        text = values["replicas"].strip()
        if not self.deployment:
            self.step = None
            self._callback = None
            self._state = {"title": "No Deployment Chosen", "dialog_text": "Choose the deployment to scale."}
            raise Exception("OKDialog")
        if not text.isdigit():
            self.step = None
            self._callback = None
            self._state = {"title": "Not a Replica Count",
                           "dialog_text": "\"%s\" is not a whole number of replicas." % text}
            raise Exception("OKDialog")
        self.replicas = int(text)
        self.step = "confirm"
        self._state = {"title": "Confirm Scale",
                       "dialog_text": "Scale %s to %d replicas?" % (self.deployment, self.replicas),
                       "ok_button_text": "Scale", "cancel_button_text": "Cancel"}
        raise Exception("OKCancelDialog")

    def scale(self, confirmed):
        if not confirmed:
            self.step = None
            self._callback = None
            self.log("Scale of %s cancelled" % self.deployment)
            return
        output, error = kubectl("scale", "deployment/" + self.deployment, "--replicas=%d" % self.replicas)
        if output:
            self.log(output)
        if error:
            self.log(error)
        self.step = "notified"
        self._state = {"title": "Deployment Scaled" if not error else "Scale Failed",
                       "subtitle": self.deployment,
                       "informative_text": "%d replicas" % self.replicas if not error else error}
        raise Exception("Notification")
