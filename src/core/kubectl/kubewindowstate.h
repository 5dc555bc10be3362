#pragma once

#include <QString>

class ConsoleModel;
class KubeCtl;

// What a window hands to everything it makes that runs kubectl for it: the window's context and
// namespace, its kubectl front, its kubeconfig path and its console. The window's split view
// controller implements it (its fields `currentContext`, `currentNamespace` and `kubeCtl` keep
// their names, hence the "window" names here) and gives it to its tables when they are made;
// it outlives them. Main thread only.
class KubeWindowState {
public:
    virtual ~KubeWindowState() = default;

    virtual QString windowContext() const = 0;
    virtual QString windowNamespace() const = 0;
    virtual const KubeCtl& windowKubeCtl() const = 0;
    // The kubeconfig of the window's main window controller; empty when there is none.
    virtual QString windowKubeConfigPath() const = 0;
    // The window's console; null when the window has none.
    virtual ConsoleModel* windowConsole() const = 0;
};
