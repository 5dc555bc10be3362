// Runs the Starter Kit's Python action "Scale Deployment" from the Actions menu of the application's
// main window on the project's fake cluster and saves the screen twice, for a look under Xvfb
// (HOME and the XDG folders pointed at a scratch folder, which gets the Starter Kit):
//     xvfb-run -s "-screen 0 1280x800x24" pythonactionscreenshots FORM.png ALERT.png
// first with its form filled in (3 replicas of "web" when the namespace has it), then with the confirmation
// it asks for next; the confirmation is then answered, so the deployment is scaled.
#include "app/appdelegate.h"
#include "core/actions/actionsfolder.h"
#include "core/process/shell.h"
#include "support/fakecluster.h"
#include "support/testpaths.h"
#include "ui/window/kubesplitviewcontroller.h"
#include "ui/window/mainwindowcontroller.h"
#include "ui/window/mainwindowgroup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {
QAbstractButton* buttonTitled(QWidget* within, const QString& title) {
    for (QAbstractButton* button : within->findChildren<QAbstractButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

QWidget* shown(const char* className, bool withForm) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->inherits(className) &&
            (widget->findChild<QWidget*>(QStringLiteral("pythonForm")) != nullptr) == withForm)
            return widget;
    return nullptr;
}

// The menu item with this title in these menus or their submenus, or null.
QAction* menuItem(const QList<QAction*>& items, const QString& title) {
    for (QAction* item : items) {
        if (item->menu()) {
            if (QAction* found = menuItem(item->menu()->actions(), title))
                return found;
        } else if (item->text() == title) {
            return item;
        }
    }
    return nullptr;
}

bool saveScreen(const QString& file) {
    return QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}
} // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: pythonactionscreenshots FORM.png ALERT.png\n");
        return 2;
    }
    const QString formFile = QString::fromLocal8Bit(argv[1]);
    const QString alertFile = QString::fromLocal8Bit(argv[2]);
    const QString appRoot = TestPaths::appDir();
    setKubectlExecutablePath(TestPaths::kubectl());
    ActionsFolder::setResourcesDirectory(appRoot + QStringLiteral("/share/marrowvane"));
    AppDelegate delegate;
    if (const auto error = delegate.setUpPython(appRoot)) {
        std::fprintf(stderr, "%s\n", qPrintable(*error));
        return 1;
    }
    FakeCluster cluster;
    if (!cluster.start()) {
        std::fprintf(stderr, "the fake cluster did not start: %s\n", qPrintable(cluster.lastError()));
        return 1;
    }
    MainWindowGroup* group = delegate.newDocument();
    MainWindowController* page =
        group->currentController()->addTab(cluster.kubeconfig(), QStringLiteral("fake"));
    group->closeTab(0);
    group->resize(1100, 600);
    group->move(40, 40);
    group->show();
    page->windowDidBecomeMain();

    enum class Step { Listing, Form, Alert, Done };
    Step step = Step::Listing;
    auto* poll = new QTimer(group);
    poll->setInterval(200);
    QObject::connect(poll, &QTimer::timeout, group, [&] {
        KubeSplitViewController* split = page->kubeSplitViewController();
        switch (step) {
        case Step::Listing:
            if (split->currentNamespace.isEmpty())
                return;
            // Chosen from the Actions menu, as a person chooses it.
            if (QAction* item = menuItem(group->menuBar()->actions(), QStringLiteral("Scale Deployment"))) {
                if (auto* menu = qobject_cast<QMenu*>(item->parent()))
                    Q_EMIT menu->aboutToShow(); // its items are validated as the menu opens
                if (item->isEnabled()) {
                    item->trigger();
                    step = Step::Form;
                }
            }
            return;
        case Step::Form: {
            QWidget* form = shown("QDialog", true);
            if (!form)
                return;
            auto* deployment = form->findChild<QComboBox*>(QStringLiteral("deployment"));
            if (const int web = deployment->findText(QStringLiteral("web")); web >= 0)
                deployment->setCurrentIndex(web);
            form->findChild<QLineEdit*>(QStringLiteral("replicas"))->setText(QStringLiteral("3"));
            poll->stop();
            QTimer::singleShot(400, group, [&, form] {
                if (!saveScreen(formFile))
                    QApplication::exit(1);
                buttonTitled(form, QStringLiteral("Next"))->click();
                step = Step::Alert;
                poll->start();
            });
            return;
        }
        case Step::Alert: {
            QWidget* alert = shown("QMessageBox", false);
            if (!alert)
                return;
            poll->stop();
            QTimer::singleShot(400, group, [&, alert] {
                const bool saved = saveScreen(alertFile);
                buttonTitled(alert, QStringLiteral("Scale"))->click();
                step = Step::Done;
                QTimer::singleShot(2000, group, [saved] { QApplication::exit(saved ? 0 : 1); });
            });
            return;
        }
        case Step::Done:
            return;
        }
    });
    poll->start();
    const int status = QApplication::exec();
    delegate.applicationWillTerminate();
    AppDelegate::endUnlessPythonIsIdle(status);
    return status;
}
