/*
 * Runs custom actions from their config.json to the finished script, using real folders and a
 * small shell script in a temporary directory. Decoding is tested by itself first; the later tests
 * build a CustomActionItem and look at its config, its runner, its environment and its
 * confirmation sheet. Alerts are recorded instead of shown, and a test answers one by calling its
 * stored completion. The Python factory, the console resolver and the settings are shared by the
 * whole process, so init and cleanup reset them around each test. Runs happen on worker queues and
 * must be drained before their traces are read.
 */
#include "core/actions/customactionconfig.h"
#include "core/actions/customactionitem.h"
#include "core/actions/script.h"
#include "core/console/consolemodel.h"
#include "core/process/dispatchqueue.h"
#include "core/process/shell.h"
#include "core/settings/preferences.h"
#include "support/drainqueues.h"
#include "support/settingsfixture.h"
#include "support/stdoutcapture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// These let the test tables store the types in a QVariant, which addColumn and QFETCH rely on.
Q_DECLARE_METATYPE(CustomActionConfig)
Q_DECLARE_METATYPE(std::optional<QByteArray>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<ActionEnvironment>)

namespace {
// One recorded request for an alert. The completion is kept so that a test can check the state
// while the sheet is still open and give the answer afterwards.
struct Alert {
    QString message;
    QString informativeText;
    QStringList buttons;
    std::function<void(bool)> completion;
};

// Leaves the other fields as a default-made config has them, which is what decoding must give for
// keys that are absent.
CustomActionConfig onlyScope(const QString& scope) {
    CustomActionConfig config;
    config.scope = scope;
    return config;
}

// A runner the Python layer would make, told apart by its type.
class StandInPythonScript final : public Script {
public:
    using Script::Script;
    // Empty because the test that uses this class looks at which runner was chosen and does not
    // perform the action.
    void execute(const std::shared_ptr<CustomActionItem>&, const ActionEnvironment&,
                 const ConsoleRef&) override {}
};
} // namespace

// The temporary directory lives as long as the suite, while alerts are emptied before each test
// and each data row. Helpers give every action a folder of its own, so marks left by one run
// cannot be mistaken for another's.
class TestCustomActions : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;
    QList<Alert> alerts_;
    // Counts up across all tests and is not reset, which keeps the folder names in the shared
    // directory distinct: action1, action2 and so on.
    int folders_ = 0;

    // A fresh action folder with the main file and, when given, a config.json of that content.
    QString makeFolder(const QString& mainName, const std::optional<QByteArray>& config) {
        const QString folder = dir_.filePath(QStringLiteral("action%1").arg(++folders_));
        QDir().mkpath(folder);
        QFile main(folder + QLatin1Char('/') + mainName);
        main.open(QIODevice::WriteOnly);
        // Leaves a mark next to itself, so a test sees whether (and how often) it ran.
        main.write("#!/bin/sh\necho ran >> \"$(dirname \"$0\")/ran\"\necho done\n");
        // Closed before anything can run it: this flushes the text, and Linux refuses to execute a
        // file that is still open for writing.
        main.close();
        // A newly created file has no execute bit, and without one it cannot be started as a
        // program.
        main.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (config) {
            QFile file(folder + QStringLiteral("/config.json"));
            file.open(QIODevice::WriteOnly);
            file.write(*config);
        }
        return folder;
    }

    // Passes a config location just when a config was written. A location whose file does not
    // exist is a different case, which loadConfig builds by hand.
    std::shared_ptr<CustomActionItem> makeAction(const std::optional<QByteArray>& config,
                                                 const QString& mainName = QStringLiteral("main.sh")) {
        const QString folder = makeFolder(mainName, config);
        return CustomActionItem::create(
            QStringLiteral("Act"), std::nullopt, std::nullopt, folder + QLatin1Char('/') + mainName,
            config ? std::optional<QString>(folder + QStringLiteral("/config.json")) : std::nullopt);
    }

    // Gives one "ran" line per run, so running twice shows as two lines. When the script has not
    // run there is no file, and the null string returned compares equal to QString().
    static QString ranMarks(const std::shared_ptr<CustomActionItem>& action) {
        QFile file(QFileInfo(action->scriptURL()).dir().filePath(QStringLiteral("ran")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll());
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        // init clears the settings before each test. If this check fails, Qt Test runs none of the
        // tests, so settings outside the suite are not wiped.
        QVERIFY(SettingsFixture::isPrivateToTheSuite());
        // The same path is expected as KUBECTL by the environment tests below; change both
        // together.
        setKubectlExecutablePath(QStringLiteral("/opt/app/libexec/kubectl"));
        // Takes the place of the main window. It returns at once without an answer, so whatever
        // waits on the completion stays pending until a test calls it.
        setMainWindowAlertPresenter([this](const QString& message, const QString& informativeText,
                                           const QStringList& buttons, std::function<void(bool)> completion) {
            alerts_.append({message, informativeText, buttons, std::move(completion)});
        });
    }
    // Runs before every data row too, so stored variables and alerts from one row do not reach the
    // next.
    void init() {
        alerts_.clear();
        SettingsFixture::clear();
    }
    // Runs after failed tests as well. The factory and the resolver may hold references to locals
    // of a test function that has already returned, so they are dropped before the remaining runs
    // are drained.
    void cleanup() {
        setPythonScriptFactory({});
        setMainConsoleResolver({});
        QVERIFY(drainActionRuns());
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("decodes");
        QTest::addColumn<CustomActionConfig>("expected");

        QTest::newRow("only scope") << QByteArray(R"({"scope": "pod"})") << true << onlyScope("pod");
        CustomActionConfig full = onlyScope("container");
        full.open_in_terminal = true;
        full.use_name_matching_pattern = QStringLiteral("web-*");
        full.environment_variables = QStringList{"API_TOKEN", "REGION"};
        full.show_warning_text = QStringLiteral("Restart it?");
        full.active_in_contexts = QStringList{"prod"};
        full.is_smart_action = false;
        QTest::newRow("all seven keys") << QByteArray(R"({"scope": "container", "open_in_terminal": true,
            "use_name_matching_pattern": "web-*", "environment_variables": ["API_TOKEN", "REGION"],
            "show_warning_text": "Restart it?", "active_in_contexts": ["prod"], "is_smart_action": false})")
                                        << true << full;
        // An explicit null must give the same config as leaving the key out, not an error about
        // its type.
        QTest::newRow("nulls count as absent")
            << QByteArray(R"({"scope": "pod", "open_in_terminal": null, "use_name_matching_pattern": null,
                "environment_variables": null, "show_warning_text": null, "active_in_contexts": null,
                "is_smart_action": null})")
            << true << onlyScope("pod");
        // An optional holding an empty text or list differs from one holding nothing. The
        // difference has an effect: a present but empty warning still brings up the confirmation
        // sheet.
        CustomActionConfig emptyTexts = onlyScope("");
        emptyTexts.show_warning_text = QString();
        emptyTexts.environment_variables = QStringList();
        QTest::newRow("empty texts and lists stay present")
            << QByteArray(R"({"scope": "", "show_warning_text": "", "environment_variables": []})") << true
            << emptyTexts;
        // Keys match by exact case. Were "Scope" taken for "scope", its number would make the
        // decoding fail.
        QTest::newRow("unknown keys ignored")
            << QByteArray(R"({"0": 1, "scope": "namespace", "Scope": 5, "extra": {"a": [1]}})") << true
            << onlyScope("namespace");

        const CustomActionConfig none;
        // scope is the one required key, so an object without it is refused even though it is
        // valid JSON.
        QTest::newRow("empty object") << QByteArray("{}") << false << none;
        QTest::newRow("malformed") << QByteArray(R"({"scope": "pod",)") << false << none;
        QTest::newRow("not an object") << QByteArray(R"(["scope", "pod"])") << false << none;
        QTest::newRow("empty file") << QByteArray() << false << none;
        QTest::newRow("scope null") << QByteArray(R"({"scope": null})") << false << none;
        QTest::newRow("scope a number") << QByteArray(R"({"scope": 3})") << false << none;
        // Values are not converted between types: the text "true" is no boolean, and neither is
        // the number 1 in the next row.
        QTest::newRow("open_in_terminal a text")
            << QByteArray(R"({"scope": "pod", "open_in_terminal": "true"})") << false << none;
        QTest::newRow("is_smart_action a number")
            << QByteArray(R"({"scope": "pod", "is_smart_action": 1})") << false << none;
        QTest::newRow("pattern a list")
            << QByteArray(R"({"scope": "pod", "use_name_matching_pattern": ["a"]})") << false << none;
        QTest::newRow("variables a text")
            << QByteArray(R"({"scope": "pod", "environment_variables": "API_TOKEN"})") << false << none;
        // One element of the wrong type fails the whole config; the list is not shortened to its
        // usable elements.
        QTest::newRow("variables holding a number")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["A", 2]})") << false << none;
        QTest::newRow("contexts holding null")
            << QByteArray(R"({"scope": "pod", "active_in_contexts": [null]})") << false << none;
        QTest::newRow("warning a boolean")
            << QByteArray(R"({"scope": "pod", "show_warning_text": false})") << false << none;
    }
    void decode() {
        QFETCH(QByteArray, json);
        QFETCH(bool, decodes);
        QFETCH(CustomActionConfig, expected);
        const auto decoded = CustomActionConfig::decode(json);
        // The result holds either a message or a config. A refused config must come with a message
        // that is not empty, since that is what gets reported.
        if (!decodes) {
            QVERIFY(std::holds_alternative<QString>(decoded));
            QVERIFY(!std::get<QString>(decoded).isEmpty());
            return;
        }
        // Reports the decoder's own message. Going straight to std::get would throw an exception
        // instead.
        if (const QString* failure = std::get_if<QString>(&decoded))
            QFAIL(qPrintable(*failure));
        QCOMPARE(std::get<CustomActionConfig>(decoded), expected);
    }

    // The optional fields are set here, except the name pattern, so this config is not equal to
    // one decoded from a file that holds just a scope.
    void builtInDefault() {
        const CustomActionConfig config = CustomActionConfig::builtInDefault();
        QCOMPARE(config.scope, QStringLiteral("namespace"));
        QCOMPARE(config.open_in_terminal, std::optional<bool>(false));
        QVERIFY(!config.use_name_matching_pattern);
        QCOMPARE(config.environment_variables, std::optional<QStringList>(QStringList()));
        // Present but empty: an action without a usable file asks before it runs.
        QCOMPARE(config.show_warning_text, std::optional<QString>(QString()));
        QCOMPARE(config.active_in_contexts, std::optional<QStringList>(QStringList()));
        QCOMPARE(config.is_smart_action, std::optional<bool>(false));
    }

    // What the action ends up with for a folder's config.json (none: the folder has none;
    // "<missing>": a config.json location that does not exist).
    void loadConfig_data() {
        QTest::addColumn<std::optional<QByteArray>>("file");
        QTest::addColumn<QString>("scope");
        QTest::addColumn<std::optional<QString>>("warning");
        QTest::addColumn<bool>("printsError");

        const std::optional<QString> noWarning;
        // Tells the built-in default apart from a decoded file that gave no warning, which leaves
        // the field absent.
        const std::optional<QString> emptyWarning = QString();
        QTest::newRow("no config.json")
            << std::optional<QByteArray>() << "namespace" << emptyWarning << false;
        QTest::newRow("only scope") << std::optional<QByteArray>(R"({"scope": "deployment"})") << "deployment"
                                    << noWarning << false;
        QTest::newRow("empty warning asks")
            << std::optional<QByteArray>(R"({"scope": "pod", "show_warning_text": ""})") << "pod"
            << emptyWarning << false;
        QTest::newRow("empty object")
            << std::optional<QByteArray>("{}") << "namespace" << emptyWarning << true;
        QTest::newRow("malformed") << std::optional<QByteArray>("{scope") << "namespace" << emptyWarning
                                   << true;
        // The file's valid "pod" scope is lost as well: one bad key discards the whole file and
        // the built-in default takes over.
        QTest::newRow("terminal as text")
            << std::optional<QByteArray>(R"({"scope": "pod", "open_in_terminal": "yes"})") << "namespace"
            << emptyWarning << true;
        QTest::newRow("unreadable") << std::optional<QByteArray>("<missing>") << "namespace" << emptyWarning
                                    << true;
        // An empty scope turns into "pod" when the pattern is absent or has text. With a pattern
        // that is present but empty, two rows down, the scope stays empty.
        QTest::newRow("empty scope, no pattern")
            << std::optional<QByteArray>(R"({"scope": ""})") << "pod" << noWarning << false;
        QTest::newRow("empty scope, a pattern")
            << std::optional<QByteArray>(R"({"scope": "", "use_name_matching_pattern": "api-*"})") << "pod"
            << noWarning << false;
        QTest::newRow("empty scope, empty pattern")
            << std::optional<QByteArray>(R"({"scope": "", "use_name_matching_pattern": ""})") << ""
            << noWarning << false;
    }
    void loadConfig() {
        QFETCH(std::optional<QByteArray>, file);
        QFETCH(QString, scope);
        QFETCH(std::optional<QString>, warning);
        QFETCH(bool, printsError);

        std::shared_ptr<CustomActionItem> action;
        // Starts before the action is created, because a config that cannot be used is reported on
        // standard output during creation.
        StdoutCapture capture;
        // An absent optional does not equal the marker, so the row without a config goes to the
        // other branch. Here the folder is made without config.json, yet its location is still
        // passed on.
        if (file == QByteArray("<missing>")) {
            const QString folder = makeFolder(QStringLiteral("main.sh"), std::nullopt);
            action = CustomActionItem::create(QStringLiteral("Act"), std::nullopt, std::nullopt,
                                              folder + QStringLiteral("/main.sh"),
                                              folder + QStringLiteral("/config.json"));
        } else {
            action = makeAction(file);
        }
        const QString printed = capture.text();

        QCOMPARE(action->config().scope, scope);
        QCOMPARE(action->config().show_warning_text, warning);
        if (printsError) {
            // "Error " and the final newline make 7 characters, so more than 7 means that there is
            // a message between them.
            QVERIFY2(printed.startsWith(QStringLiteral("Error ")) && printed.size() > 7, qPrintable(printed));
            QVERIFY(printed.endsWith(QLatin1Char('\n')));
        } else {
            QCOMPARE(printed, QString());
        }
        // A runner exists even after a failed load, so the action can still be performed with the
        // default config.
        QVERIFY(action->script());
    }

    // The Python runner needs both a name ending in lower-case ".py" and is_smart_action set to
    // true. Each other row breaks one of these conditions and gets the Bash runner.
    void createScript_data() {
        QTest::addColumn<QString>("mainName");
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<bool>("python");
        QTest::newRow("py and smart")
            << "main.py" << QByteArray(R"({"scope": "pod", "is_smart_action": true})") << true;
        QTest::newRow("py, not smart")
            << "main.py" << QByteArray(R"({"scope": "pod", "is_smart_action": false})") << false;
        QTest::newRow("py, smart absent") << "main.py" << QByteArray(R"({"scope": "pod"})") << false;
        QTest::newRow("sh and smart")
            << "main.sh" << QByteArray(R"({"scope": "pod", "is_smart_action": true})") << false;
        QTest::newRow("PY in capitals")
            << "main.PY" << QByteArray(R"({"scope": "pod", "is_smart_action": true})") << false;
    }
    void createScript() {
        QFETCH(QString, mainName);
        QFETCH(QByteArray, config);
        QFETCH(bool, python);
        QStringList made;
        // Installed before the action is made, so that it is there when the runner is picked. The
        // list shows whether it was asked and for which script.
        setPythonScriptFactory([&made](const QString& url) {
            made.append(url);
            return std::make_shared<StandInPythonScript>(url);
        });
        const auto action = makeAction(config, mainName);
        QCOMPARE(action->script()->scriptURL(), action->scriptURL());
        // Both casts are checked, so a runner of some third type fails in every row.
        QCOMPARE(dynamic_cast<StandInPythonScript*>(action->script().get()) != nullptr, python);
        QCOMPARE(dynamic_cast<BashScript*>(action->script().get()) != nullptr, !python);
        // Exactly one call for a Python action and none for the others; a second call would add
        // another entry and fail.
        QCOMPARE(made, python ? QStringList{action->scriptURL()} : QStringList());
    }

    // Without the Python layer a Python action is not run as a program; the console says why.
    void pythonActionWithoutPythonLayer() {
        // No factory is set here, and cleanup removed that of any earlier test. The config has no
        // warning text, so perform goes ahead without a sheet.
        ConsoleModel console;
        setMainConsoleResolver([&console] { return &console; });
        QSignalSpy ready(&console, &ConsoleModel::entryReady);
        const auto action =
            makeAction(QByteArray(R"({"scope": "pod", "is_smart_action": true})"), QStringLiteral("main.py"));
        QVERIFY(!dynamic_cast<BashScript*>(action->script().get()));
        action->perform({{"NAMESPACE", "default"}});
        QTRY_COMPARE(ready.size(), 1);
        // The second argument of the signal carries the optional error.
        const auto error = ready.first().at(1).value<std::optional<ConsoleError>>();
        QVERIFY(error);
        QVERIFY2(error->description.contains(QStringLiteral("Python")), qPrintable(error->description));
        // The console entry alone does not prove that nothing was started. Draining first gives a
        // wrongly started script the time to leave its mark.
        QVERIFY(drainActionRuns());
        QCOMPARE(ranMarks(action), QString());
        QCOMPARE(console.entries().size(), 1);
        // The refused run must not stay listed as running, or the console's label would keep
        // showing it.
        QVERIFY(console.scriptsRunning.isEmpty());
    }

    void buildEnvironment_data() {
        QTest::addColumn<QByteArray>("config");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<ActionEnvironment>("given");
        QTest::addColumn<std::optional<ActionEnvironment>>("expected");
        QTest::addColumn<QString>("alertNames");

        const ActionEnvironment scope{{"KUBECONFIG", "/home/u/.kube/config"}, {"NAMESPACE", "default"}};
        // NAMESPACE is stored with another value than the scope gives, so the result shows which
        // of the two wins.
        const QVariantMap stored{{"API_TOKEN", "t0k"}, {"REGION", "eu"}, {"NAMESPACE", "kube-system"}};
        // Builds the expected result in order of precedence: scope values, then KUBECTL, then the
        // variables the config asks for. insert replaces an existing key, so the later ones win.
        auto with = [&scope](const ActionEnvironment& added) {
            ActionEnvironment environment = scope;
            environment.insert("KUBECTL", "/opt/app/libexec/kubectl");
            for (auto it = added.cbegin(); it != added.cend(); ++it)
                environment.insert(it.key(), it.value());
            return environment;
        };
        const std::optional<ActionEnvironment> none;

        // The caller's own KUBECTL must give way to the configured path, so that the script uses
        // the application's kubectl.
        ActionEnvironment callerKubectl = scope;
        callerKubectl.insert("KUBECTL", "/usr/bin/kubectl");
        QTest::newRow("no variables, caller's KUBECTL replaced")
            << QByteArray(R"({"scope": "pod"})") << QVariant() << callerKubectl
            << std::optional<ActionEnvironment>(with({})) << "";
        // The stored value is a text where a map belongs. It does no harm here, since an empty
        // list leaves nothing to look up.
        QTest::newRow("empty list reads nothing")
            << QByteArray(R"({"scope": "pod", "environment_variables": []})")
            << QVariant(QStringLiteral("junk")) << scope << std::optional<ActionEnvironment>(with({})) << "";
        // API_TOKEN and REGION are added, but the stored NAMESPACE is not: a stored variable is
        // used just when the config names it.
        QTest::newRow("both present")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["REGION", "API_TOKEN"]})")
            << QVariant(stored) << scope
            << std::optional<ActionEnvironment>(with({{"REGION", "eu"}, {"API_TOKEN", "t0k"}})) << "";
        QTest::newRow("custom NAMESPACE replaces the scope's")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["NAMESPACE"]})") << QVariant(stored)
            << scope << std::optional<ActionEnvironment>(with({{"NAMESPACE", "kube-system"}})) << "";
        // One missing variable means no environment at all, even though REGION was found. The
        // alert names just the missing one.
        QTest::newRow("only the second stored")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["SECRET", "REGION"]})")
            << QVariant(stored) << scope << none << "SECRET";
        // Names follow the config's list: ZED comes before ALPHA, and REGION is left out because
        // it is stored.
        QTest::newRow("two missing, in list order")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["ZED", "REGION", "ALPHA"]})")
            << QVariant(stored) << scope << none << "ZED, ALPHA";
        QTest::newRow("nothing stored names all")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["REGION", "API_TOKEN"]})")
            << QVariant() << scope << none << "REGION, API_TOKEN";
        // The number 3 is not turned into the text "3"; the variable counts as missing.
        QTest::newRow("stored value not text to text")
            << QByteArray(R"({"scope": "pod", "environment_variables": ["REGION"]})")
            << QVariant(QVariantMap{{"REGION", 3}}) << scope << none << "REGION";
    }
    void buildEnvironment() {
        QFETCH(QByteArray, config);
        QFETCH(QVariant, stored);
        QFETCH(ActionEnvironment, given);
        QFETCH(std::optional<ActionEnvironment>, expected);
        QFETCH(QString, alertNames);
        // An invalid QVariant stands for a setting that was not written at all; init has already
        // cleared what earlier rows stored.
        if (stored.isValid())
            SettingsFixture::write(Preferences::customEnvVarsKey, stored);
        const auto action = makeAction(config);

        // On a worker, as the runners call it; the alert comes on the main queue.
        std::optional<ActionEnvironment> built;
        // The block refers to locals of this function, so the wait below is needed both for their
        // lifetime and before the result is read.
        DispatchQueue::customActionQueue().async([&] { built = action->buildEnvironment(given); });
        QVERIFY(DispatchQueue::customActionQueue().waitForDone(30000));
        QCOMPARE(built, expected);
        // Nothing may arrive yet, because this thread has not run its events. An alert at this
        // point would have been presented from the worker.
        QVERIFY(alerts_.isEmpty());
        // Delivers what the worker posted to the main queue.
        QCoreApplication::processEvents();
        if (alertNames.isEmpty()) {
            QVERIFY(alerts_.isEmpty());
            return;
        }
        // One alert for all missing names together, not one for each.
        QCOMPARE(alerts_.size(), 1);
        QCOMPARE(alerts_.first().message, QStringLiteral("Required Environment Variables Missing"));
        QCOMPARE(alerts_.first().informativeText,
                 QStringLiteral("There are environment variables that need to be set to run this command.  "
                                "Please set \"%1\" in Preferences: Advanced and try again.")
                     .arg(alertNames));
        QCOMPARE(alerts_.first().buttons, QStringList{"OK"});
    }

    // Confirmation: which sheet, and whether the run happens after each answer.
    void perform_data() {
        QTest::addColumn<std::optional<QByteArray>>("config");
        // Absent means that no sheet is expected; present but empty means a sheet with an empty
        // text.
        QTest::addColumn<std::optional<QString>>("question");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("no config.json asks with empty text")
            << std::optional<QByteArray>() << std::optional<QString>(QString()) << true;
        QTest::newRow("warning, OK") << std::optional<QByteArray>(
                                            R"({"scope": "pod", "show_warning_text": "Sure?"})")
                                     << std::optional<QString>("Sure?") << true;
        QTest::newRow("warning, Cancel")
            << std::optional<QByteArray>(R"({"scope": "pod", "show_warning_text": "Sure?"})")
            << std::optional<QString>("Sure?") << false;
        QTest::newRow("empty warning, OK")
            << std::optional<QByteArray>(R"({"scope": "pod", "show_warning_text": ""})")
            << std::optional<QString>(QString()) << true;
        // There is nothing to confirm in this row; true just says that the run is expected to
        // happen.
        QTest::newRow("no warning runs at once")
            << std::optional<QByteArray>(R"({"scope": "pod"})") << std::optional<QString>() << true;
    }
    void perform() {
        QFETCH(std::optional<QByteArray>, config);
        QFETCH(std::optional<QString>, question);
        QFETCH(bool, confirm);
        ConsoleModel asked;
        ConsoleModel later;
        // The resolver holds this pointer by reference, so assigning it later changes which
        // console the resolver returns.
        ConsoleModel* main = &asked;
        setMainConsoleResolver([&main] { return main; });
        const auto action = makeAction(config);

        action->perform({{"NAMESPACE", "default"}});
        // The window that is main while the sheet is up is not the run's.
        main = &later;
        if (question) {
            QCOMPARE(alerts_.size(), 1);
            QCOMPARE(alerts_.first().message, QStringLiteral("Confirm Action"));
            QCOMPARE(alerts_.first().informativeText, *question);
            QCOMPARE(alerts_.first().buttons, (QStringList{"OK", "Cancel"}));
            // Draining while the sheet is open shows that no run was queued ahead of the answer.
            QVERIFY(drainActionRuns());
            QCOMPARE(ranMarks(action), QString());
            // Stands for the user's click: true for OK, false for Cancel.
            alerts_.first().completion(confirm);
        } else {
            QVERIFY(alerts_.isEmpty());
        }
        QVERIFY(drainActionRuns());
        // Exactly one line, so an action that ran twice after a single confirmation would fail
        // here.
        QCOMPARE(ranMarks(action), confirm ? QStringLiteral("ran\n") : QString());
        QCOMPARE(asked.entries().size(), confirm ? 1 : 0);
        QVERIFY(later.entries().isEmpty());
        // The script's standard output arrives with its final newline kept. The "ran" line is not
        // part of it, since that went to a file.
        if (confirm)
            QCOMPARE(asked.entries().first().response, QStringLiteral("done\n"));
    }

    void environmentAssignments() {
        const ActionEnvironment environment{{"NAMESPACE", "a b"}, {"CONTEXT", "it's"}, {"EMPTY", ""}};
        // The result is ordered by name, not as listed above, and a variable with an empty value
        // is kept as "EMPTY=".
        QCOMPARE(Script::environmentAssignments(environment),
                 (QStringList{"CONTEXT=it's", "EMPTY=", "NAMESPACE=a b"}));
        // The quotes go around the whole assignment. A quote inside closes the text, adds an
        // escaped quote and opens the text again, so a shell reads it's back unchanged.
        QCOMPARE(Script::quotedEnvironmentAssignments(environment),
                 (QStringList{"'CONTEXT=it'\\''s'", "'EMPTY='", "'NAMESPACE=a b'"}));
        // Each of the two quotes becomes four characters, and the outer pair makes ten in all.
        // Quotes at the very start and end need no special case.
        QCOMPARE(Script::singleQuoted(QStringLiteral("''")), QStringLiteral("''\\'''\\'''"));
    }
};

// Runs without a display; the core application is enough for the events that bring alerts and
// console entries to this thread.
QTEST_GUILESS_MAIN(TestCustomActions)
#include "tst_customactions.moc"
