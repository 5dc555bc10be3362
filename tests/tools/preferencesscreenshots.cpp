// Pictures of both preferences panes, for looking at the layout under a real display server:
//   xvfb-run -a ./preferencesscreenshots OUTPUT_FOLDER [--seed]
// It uses the settings of the HOME it runs with; run it with a throwaway one. With --seed it
// first stores example values there.
#include "core/settings/preferences.h"
#include "ui/preferences/advancedpreferencesviewcontroller.h"
#include "ui/preferences/preferenceswindowcontroller.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <cstdio>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER\n", argv[0]);
        return 2;
    }
    const QDir output(QString::fromLocal8Bit(argv[1]));
    if (argc > 2 && QByteArray(argv[2]) == "--seed") {
        Preferences::setPreferredEditor(QStringLiteral("Visual Studio Code"));
        Preferences::setDefaultKubeConfigPath(QDir::homePath() +
                                              QStringLiteral("/.kube/staging-cluster.yaml"));
        Preferences::setCustomEnvVars(
            {{QStringLiteral("SLACK_WEBHOOK"), QStringLiteral("https://hooks.example.com/T0/B1")},
             {QStringLiteral("REGISTRY"), QStringLiteral("registry.example.com:5000")},
             {QStringLiteral("aws_profile"), QStringLiteral("staging")},
             {QStringLiteral("GRAFANA_URL"), QStringLiteral("https://grafana.example.com")}});
    }
    PreferencesWindowController* window = PreferencesWindowController::shared();
    window->showWindow();
    if (!QTest::qWaitForWindowExposed(window))
        return 1;
    QTest::qWait(200);
    bool saved = window->grab().save(output.filePath(QStringLiteral("preferences-general.png")));
    window->selectPane(1);
    QTest::qWait(200);
    window->advancedPane()->envvarTableView()->selectRow(1);
    QTest::qWait(100);
    saved = window->grab().save(output.filePath(QStringLiteral("preferences-advanced.png"))) && saved;
    window->advancedPane()->addEnvVar();
    QTest::qWait(100);
    saved = window->grab().save(output.filePath(QStringLiteral("preferences-advanced-adding.png"))) && saved;
    return saved ? 0 : 1;
}
