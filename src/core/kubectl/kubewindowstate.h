#pragma once

#include "core/kubectl/kubectl.h"

#include <QString>

// What a resource table reads of its window for every kubectl run: the window's context and
// namespace, its kubectl front and its kubeconfig path. The window's split view controller
// implements it (its fields `currentContext`, `currentNamespace` and `kubeCtl` keep their names,
// hence the "window" names here); a table finds it among its parents. Main thread only.
class KubeWindowState {
public:
    virtual ~KubeWindowState() = default;

    virtual QString windowContext() const = 0;
    virtual QString windowNamespace() const = 0;
    virtual const KubeCtl& windowKubeCtl() const = 0;
    // The kubeconfig of the window's main window controller; empty when there is none.
    virtual QString windowKubeConfigPath() const = 0;
};
