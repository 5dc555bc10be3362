/*
 * Answers each window query from a public field that a test may set at any moment; the kubeconfig
 * path has no field of its own and is read from front.configPath.
 */
#pragma once

#include "core/kubectl/kubectl.h"
#include "core/kubectl/kubewindowstate.h"

// A window's state as a test sets it.
class TestWindowState : public KubeWindowState {
public:
    QString context;
    QString namespaceName;
    KubeCtl front;
    ConsoleModel* console = nullptr;

    QString windowContext() const override { return context; }
    QString windowNamespace() const override { return namespaceName; }
    const KubeCtl& windowKubeCtl() const override { return front; }
    QString windowKubeConfigPath() const override { return front.configPath; }
    ConsoleModel* windowConsole() const override { return console; }
};
