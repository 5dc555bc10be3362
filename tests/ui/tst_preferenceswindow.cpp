/*
 * Drives the General and Advanced preference panes, and the window that holds them, through real
 * widgets and checks what reaches the settings store. A typical test writes settings first, then
 * builds a fixture whose constructor loads and shows the pane, acts by key, click or direct slot
 * call, and compares both the widgets and the stored keys. The order matters because the panes
 * read the settings when they load. All tests share one settings store, which is emptied before
 * each of them, and the process's PATH, which decides the editors a General pane offers.
 */
#include "core/settings/preferences.h"
#include "platform/applications.h"
#include "support/settingsfixture.h"
#include "ui/preferences/advancedpreferencesviewcontroller.h"
#include "ui/preferences/generalpreferencesviewcontroller.h"
#include "ui/preferences/preferenceswindowcontroller.h"

#include "support/envvartexts.h"
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPointer>
#include <QTemporaryDir>

#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>

namespace {
// Decodes as UTF-8 so that test data may hold letters outside ASCII, such as the å in a folder
// name.
QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Types one character as a key press and release carrying its text (QTest's key clicks only
// know ASCII).
void typeCharacter(QWidget* widget, QChar character) {
    // The key code is unknown on purpose: a line edit inserts the event's text, so the character
    // alone decides what is typed. sendEvent delivers at once, so the widget has handled the press
    // when this function returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
    QApplication::sendEvent(widget, &release);
}

QStringList items(const QComboBox* popup) {
    QStringList titles;
    for (int i = 0; i < popup->count(); ++i)
        titles.append(popup->itemText(i));
    return titles;
}

// PATH holds only a temporary folder with these editor launchers while the test runs.
class Launchers {
public:
    // Each name becomes an executable script that does nothing. With an empty list PATH still
    // changes, to an empty folder, so editors installed on the machine running the tests can't
    // leak into the pop-ups.
    explicit Launchers(const QStringList& names)
        : saved_(qgetenv("PATH")) {
        for (const QString& name : names) {
            QFile file(folder_.filePath(name));
            if (file.open(QIODevice::WriteOnly)) {
                file.write("#!/bin/sh\nexit 0\n");
                file.close();
                // The execute bit has to be set by hand, since a newly written file doesn't have
                // it and a search of PATH for programs would pass over it.
                file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            }
        }
        qputenv("PATH", folder_.path().toLocal8Bit());
    }
    ~Launchers() { qputenv("PATH", saved_); }

private:
    QTemporaryDir folder_;
    QByteArray saved_;
};

// A General pane loaded with these launchers installed, shown in a window of its own.
struct GeneralFixture {
    // The launchers live only as long as this constructor. When it returns, PATH is restored and
    // the folder is deleted, so the pane must have filled its pop-ups by then; a later lookup
    // would see the machine's own PATH.
    explicit GeneralFixture(const QStringList& launchers = {}) {
        Launchers installed(launchers);
        // The window is the pane's parent and deletes it, so the raw pointer is valid for as long
        // as the fixture.
        pane = new GeneralPreferencesViewController(&window);
        window.show();
        pane->show();
    }
    QWidget window;
    GeneralPreferencesViewController* pane = nullptr;
};

// An Advanced pane in a window that tries to become active, because cell editors get keyboard
// focus only in an active window. Write the custom variables before building it.
struct AdvancedFixture {
    AdvancedFixture() {
        pane = new AdvancedPreferencesViewController(&window);
        window.resize(540, 320);
        window.show();
        pane->show();
        // The result is kept rather than checked here, since a failing QVERIFY would leave only
        // this constructor and the test would run on. A test that depends on activation checks the
        // flag itself.
        activated = QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    AdvancedPreferencesViewController* pane = nullptr;
    bool activated = false;
    QTableView* table() const { return pane->envvarTableView(); }
    // indexWidget also returns the editor that is open on a cell, so this gives null when the cell
    // isn't being edited. Tests use that to tell whether editing has started.
    QLineEdit* editor(int row, int column) const {
        return qobject_cast<QLineEdit*>(table()->indexWidget(table()->model()->index(row, column)));
    }
    // The pane's own list in display order, one "NAME=value" text per row. A row just added and
    // still blank reads "=".
    QStringList rows() const { return envVarTexts(pane->customEnvvars()); }
};

// Acts on the kubeconfig chooser once it is up (it runs modally).
void whenChooserOpens(const std::function<void(QFileDialog*)>& act) {
    // Call this before the click that opens the chooser: the click doesn't return until the dialog
    // closes, so only a timer running in the dialog's own event loop can reach it. It looks every
    // 20 ms until the dialog is visible.
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (dialog && dialog->isVisible() &&
                dialog->objectName() == QStringLiteral("kubeConfigChooser")) {
                // Stopped before acting, so that events handled during the action can't run it a
                // second time. deleteLater, not delete, because the lambda being executed belongs
                // to the timer's connection.
                timer->stop();
                timer->deleteLater();
                act(dialog);
                return;
            }
        }
    });
    timer->start();
}
} // namespace

// Functions ending in _data supply the rows for the test of the same name, which runs once per row
// and fetches the columns by name.
class TestPreferencesWindow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // If this fails, QTest runs none of the tests, so clear() below can't wipe settings that
    // belong to anything but this suite.
    void initTestCase() { QVERIFY(SettingsFixture::isPrivateToTheSuite()); }
    // Runs before each test and each data row, so every case starts with all keys absent.
    void init() { SettingsFixture::clear(); }

    // ---- General pane

    void generalPopUpItems_data() {
        QTest::addColumn<QStringList>("launchers");
        QTest::addColumn<QStringList>("editorItems");
        QTest::newRow("no editor installed") << QStringList{} << QStringList{"Not Set"};
        // The launchers are given in another order than the expected titles: code and atom still
        // show as Atom, then Visual Studio Code, with Not Set first.
        QTest::newRow("two editors, in the pop-up's order")
            << QStringList{"code", "atom"} << QStringList{"Not Set", "Atom", "Visual Studio Code"};
        QTest::newRow("all four") << QStringList{"subl", "bbedit", "code", "atom"}
                                  << QStringList{"Not Set", "Atom", "BBEdit", "Sublime Text",
                                                 "Visual Studio Code"};
    }
    void generalPopUpItems() {
        QFETCH(QStringList, launchers);
        QFETCH(QStringList, editorItems);
        GeneralFixture general(launchers);
        QCOMPARE(items(general.pane->preferredEditorPopup()), editorItems);
#ifndef Q_OS_MACOS
        QCOMPARE(items(general.pane->preferredTerminalPopup()), QStringList{"Terminal"});
#endif
    }

    // The first columns are what is stored, the last three what the pane must show. A null text
    // leaves its key unwritten, while an empty but non-null one is stored, so the two cases stay
    // apart.
    void generalRestores_data() {
        QTest::addColumn<QStringList>("launchers");
        QTest::addColumn<QString>("terminal"); // null: absent
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("kubeConfig");
        QTest::addColumn<QString>("shownTerminal"); // empty: no item selected
        QTest::addColumn<QString>("shownEditor");
        QTest::addColumn<QString>("shownKubeConfig");
        QTest::newRow("nothing stored")
            << QStringList{"subl"} << QString() << QString() << QString() << "Terminal"
            << "Not Set"
            << "";
        QTest::newRow("everything stored") << QStringList{"subl"} << "Terminal"
                                           << "Sublime Text" << text("~/kube/ståging config") << "Terminal"
                                           << "Sublime Text" << text("~/kube/ståging config");
        QTest::newRow("stored Not Set") << QStringList{"subl"} << QString() << "Not Set"
                                        << ""
                                        << "Terminal"
                                        << "Not Set"
                                        << "";
        // Atom is stored but only code is installed, so no item matches and the pop-up shows no
        // selection instead of falling back to Not Set.
        QTest::newRow("the stored editor is gone")
            << QStringList{"code"} << QString() << "Atom" << QString() << "Terminal"
            << ""
            << "";
        QTest::newRow("stored iTerm without an iTerm item")
            << QStringList{} << "iTerm" << QString() << QString() << ""
            << "Not Set"
            << "";
    }
    void generalRestores() {
        QFETCH(QStringList, launchers);
        QFETCH(QString, terminal);
        QFETCH(QString, editor);
        QFETCH(QString, kubeConfig);
        QFETCH(QString, shownTerminal);
        QFETCH(QString, shownEditor);
        QFETCH(QString, shownKubeConfig);
        if (!terminal.isNull())
            SettingsFixture::write(Preferences::preferredTerminalKey, terminal);
        if (!editor.isNull())
            SettingsFixture::write(Preferences::preferredEditorKey, editor);
        if (!kubeConfig.isNull())
            SettingsFixture::write(Preferences::defaultKubeConfigPathKey, kubeConfig);
        // Built only after the writes, because the pane takes its values while loading.
        GeneralFixture general(launchers);
        QCOMPARE(general.pane->preferredTerminalPopup()->currentText(), shownTerminal);
        QCOMPARE(general.pane->preferredEditorPopup()->currentText(), shownEditor);
        QCOMPARE(general.pane->defaultKubeConfigField()->text(), shownKubeConfig);
        // Showing stores nothing: absent keys stay absent, a gone editor stays stored.
        QCOMPARE(SettingsFixture::read(Preferences::preferredTerminalKey).isValid(), !terminal.isNull());
        // An absent key reads as an invalid variant, whose text is null and equals the null editor
        // of that row, so one comparison serves absent and stored keys.
        QCOMPARE(SettingsFixture::read(Preferences::preferredEditorKey).toString(), editor);
        QCOMPARE(SettingsFixture::read(Preferences::defaultKubeConfigPathKey).isValid(),
                 !kubeConfig.isNull());
    }

    // The items are Not Set, Atom and Visual Studio Code, at 0, 1 and 2, and nothing is stored, so
    // the pop-up starts at 0. Down then Up passes 1 and returns to 0, which must store the title
    // "Not Set" rather than leave the key absent.
    void choosingStoresTheTitle_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("stored");
        QTest::newRow("down to the first editor") << QStringList{"Down"} << "Atom";
        QTest::newRow("down twice") << QStringList{"Down", "Down"} << "Visual Studio Code";
        QTest::newRow("back to Not Set stores it") << QStringList{"Down", "Up"} << "Not Set";
    }
    void choosingStoresTheTitle() {
        QFETCH(QStringList, keys);
        QFETCH(QString, stored);
        GeneralFixture general({"atom", "code"});
        QComboBox* popup = general.pane->preferredEditorPopup();
        popup->setFocus();
        for (const QString& key : keys)
            QTest::keyClick(popup, key == QStringLiteral("Down") ? Qt::Key_Down : Qt::Key_Up);
        QCOMPARE(popup->currentText(), stored);
        QCOMPARE(SettingsFixture::read(Preferences::preferredEditorKey).toString(), stored);
        // The reader used by the rest of the program must return the same title, so "Not Set"
        // comes back as a text and not as an empty optional.
        QCOMPARE(Preferences::preferredEditor(), std::optional<QString>(stored));
    }

    void terminalChoiceStored() {
        GeneralFixture general;
        QVERIFY(!SettingsFixture::read(Preferences::preferredTerminalKey).isValid());
        // The slot is called directly because a pop-up with Terminal as its only item offers no
        // other choice to move to. The check before it shows that displaying Terminal had stored
        // nothing.
        general.pane->defaultTerminalAppSelected(general.pane->preferredTerminalPopup());
        QCOMPARE(SettingsFixture::read(Preferences::preferredTerminalKey).toString(),
                 QStringLiteral("Terminal"));
        QCOMPARE(preferredTerminalApp(), QStringLiteral("Terminal"));
    }

    // The slots take any QObject as sender. A pop-up with nothing selected removes the key, while
    // a sender of another kind must leave the stored value alone.
    void popUpSelectionRules_data() {
        QTest::addColumn<bool>("editorPopup"); // else the terminal pop-up
        QTest::addColumn<bool>("senderIsPopUp");
        QTest::addColumn<QString>("storedAfter"); // null: removed
        QTest::newRow("editor pop-up without a selection removes the key") << true << true << QString();
        QTest::newRow("terminal pop-up without a selection removes the key") << false << true << QString();
        QTest::newRow("editor: another kind of sender changes nothing") << true << false << "Atom";
        QTest::newRow("terminal: another kind of sender changes nothing") << false << false << "iTerm";
    }
    void popUpSelectionRules() {
        QFETCH(bool, editorPopup);
        QFETCH(bool, senderIsPopUp);
        QFETCH(QString, storedAfter);
        // Neither stored item exists here, so both pop-ups start with nothing selected.
        SettingsFixture::write(Preferences::preferredEditorKey, QStringLiteral("Atom"));
        SettingsFixture::write(Preferences::preferredTerminalKey, QStringLiteral("iTerm"));
        GeneralFixture general;
        QComboBox* popup =
            editorPopup ? general.pane->preferredEditorPopup() : general.pane->preferredTerminalPopup();
        // Guards the setup: if an item were selected, the slot would store its title and the
        // removal rows would test something else.
        QCOMPARE(popup->currentIndex(), -1);
        QObject* sender =
            senderIsPopUp ? static_cast<QObject*>(popup) : general.pane->defaultKubeConfigField();
        if (editorPopup)
            general.pane->setPreferredEditor(sender);
        else
            general.pane->defaultTerminalAppSelected(sender);
        const QString key = editorPopup ? Preferences::preferredEditorKey : Preferences::preferredTerminalKey;
        const QVariant stored = SettingsFixture::read(key);
        QCOMPARE(stored.isValid(), !storedAfter.isNull());
        if (stored.isValid())
            QCOMPARE(stored.toString(), storedAfter);
    }

    void typingStoresEveryKeystroke() {
        GeneralFixture general;
        QLineEdit* field = general.pane->defaultKubeConfigField();
        field->setFocus();
        const QString path = text("/home/ö/k.yml");
        // After the keystroke at index 3 the stored path must be "/hom", the first four
        // characters. The loop goes by UTF-16 unit, which is enough here because each character of
        // the path is a single one.
        for (qsizetype i = 0; i < path.size(); ++i) {
            typeCharacter(field, path.at(i));
            // What a window opened now would take.
            QCOMPARE(Preferences::defaultKubeConfigPath(), std::optional<QString>(path.left(i + 1)));
        }
        QTest::keyClick(field, Qt::Key_Backspace);
        QCOMPARE(SettingsFixture::read(Preferences::defaultKubeConfigPathKey).toString(), path.chopped(1));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        // An emptied field stores the empty text; the key is not removed.
        QCOMPARE(SettingsFixture::read(Preferences::defaultKubeConfigPathKey), QVariant(QString()));
        QCOMPARE(Preferences::defaultKubeConfigPath(), std::optional<QString>(QString()));
    }

    void otherControlsAreIgnored() {
        GeneralFixture general;
        // setText doesn't count as typing for a line edit, so the new text is not stored by
        // itself. The key must remain absent until controlTextDidChange is called with this very
        // field.
        general.pane->defaultKubeConfigField()->setText(QStringLiteral("/not/typed"));
        general.pane->controlTextDidChange(general.pane->preferredEditorPopup());
        // A null sender has to be accepted and ignored like any other foreign control.
        general.pane->controlTextDidChange(nullptr);
        QVERIFY(!SettingsFixture::read(Preferences::defaultKubeConfigPathKey).isValid());
        general.pane->controlTextDidChange(general.pane->defaultKubeConfigField());
        QCOMPARE(SettingsFixture::read(Preferences::defaultKubeConfigPathKey).toString(),
                 QStringLiteral("/not/typed"));
    }

    void browse_data() {
        QTest::addColumn<bool>("choose");
        QTest::newRow("a file chosen") << true;
        QTest::newRow("cancelled") << false;
    }
    void browse() {
        QFETCH(bool, choose);
        QTemporaryDir folder;
        const QString chosen = folder.filePath(QStringLiteral("kubeconfig"));
        // The file has to exist, because accepting the dialog checks the chosen name on disk.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("apiVersion: v1\nkind: Config\n");
        file.close();
        SettingsFixture::write(Preferences::defaultKubeConfigPathKey, QStringLiteral("/before"));
        GeneralFixture general;
        // Starts as true so that the test fails if the callback never ran. The callback clears it
        // when the titlebar name field is missing or hidden.
        bool titleFieldShown = true;
        whenChooserOpens([&](QFileDialog* dialog) {
            auto* titleField = dialog->findChild<QLineEdit*>(QStringLiteral("titlebarNameField"));
            titleFieldShown = titleField && titleField->isVisible();
            if (choose) {
                // The panel leaves a name field that has the focus as the user typed it.
                if (QWidget* focused = dialog->focusWidget())
                    focused->clearFocus();
                dialog->selectFile(chosen);
                // QFileDialog declares accept() protected, while it is public in QDialog. The cast
                // makes the call possible, and since the function is virtual QFileDialog's version
                // still runs.
                static_cast<QDialog*>(dialog)->accept(); // the panel checks the file as OK would
            } else {
                dialog->reject();
            }
        });
        // Blocks until the callback has closed the dialog, which is why the callback may refer to
        // this test's local variables.
        general.pane->browseButton()->click();
        QVERIFY(!titleFieldShown);
        // Cancelling must leave both the field and the stored path at "/before".
        const QString expected = choose ? chosen : QStringLiteral("/before");
        QCOMPARE(general.pane->defaultKubeConfigField()->text(), expected);
        QCOMPARE(SettingsFixture::read(Preferences::defaultKubeConfigPathKey).toString(), expected);
    }

    // ---- Advanced pane

    void addButtonTwiceThenType_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("dictionary");
        QTest::newRow("name and value") << "API_TOKEN"
                                        << "abc def" << QStringList{"API_TOKEN=abc def", "Z=z"};
        QTest::newRow("both left empty") << ""
                                         << "" << QStringList{"=", "Z=z"};
    }
    // Follows one new variable from the add button through its name and value to the settings and
    // a second pane. The new row goes to the end of the table, at index 1 after Z, and the
    // settings change only once editing ends.
    void addButtonTwiceThenType() {
        QFETCH(QString, name);
        QFETCH(QString, value);
        QFETCH(QStringList, dictionary);
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"Z=z"}));
        AdvancedFixture advanced;
        QVERIFY(advanced.activated);
        QToolButton* add = advanced.pane->segment(0);
        QVERIFY(add);
        add->click();
        QLineEdit* field = advanced.editor(1, 0);
        QVERIFY(field);
        QCOMPARE(field->objectName(), QStringLiteral("CustomEnvVarField"));
        // Focus may arrive through later events, so this waits for it. Keys sent to the field too
        // early could be lost to the focus change.
        QTRY_VERIFY(field->hasFocus());
        add->click(); // the still-empty row is put into editing instead of adding another
        QCOMPARE(advanced.rows(), (QStringList{"Z=z", "="}));
        // The same editor object must still be open: closing and reopening it would drop text
        // already typed.
        QCOMPARE(advanced.editor(1, 0), field);
        QCOMPARE(SettingsFixture::readMap(Preferences::customEnvVarsKey),
                 mapOf({"Z=z"})); // nothing stored yet
        QTest::keyClicks(field, name);
        QTest::keyClick(field, Qt::Key_Tab); // ends the name's editing, starts the value's
        QLineEdit* valueField = advanced.editor(1, 1);
        QVERIFY(valueField);
        QCOMPARE(valueField->objectName(), QStringLiteral("CustomEnvValueField"));
        QTRY_VERIFY(valueField->hasFocus());
        QTest::keyClicks(valueField, value);
        QTest::keyClick(valueField, Qt::Key_Return); // the view commits in a later event
        QTRY_COMPARE(advanced.rows(), (QStringList{"Z=z", name + QLatin1Char('=') + value}));
        QCOMPARE(SettingsFixture::readMap(Preferences::customEnvVarsKey), mapOf(dictionary));
        // After the next start the new variable comes back sorted.
        AdvancedFixture restarted;
        restarted.pane->loadViewIfNeeded();
        QCOMPARE(restarted.rows().size(), 2);
        if (name.isEmpty())
            QCOMPARE(restarted.rows().first(), QStringLiteral("="));
    }

    void deleteSelectedRows_data() {
        QTest::addColumn<QList<int>>("clicked"); // rows clicked in this order with Ctrl held
        QTest::addColumn<QString>("how");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("rows 1 and 3 by the delete key")
            << QList<int>{1, 3} << "Delete" << QStringList{"A=a", "C=c", "E=e"};
        QTest::newRow("rows 3 and 1 by backspace")
            << QList<int>{3, 1} << "Backspace" << QStringList{"A=a", "C=c", "E=e"};
        QTest::newRow("rows 3 and 1 by the remove segment")
            << QList<int>{3, 1} << "Segment" << QStringList{"A=a", "C=c", "E=e"};
        QTest::newRow("nothing selected")
            << QList<int>{} << "Segment" << QStringList{"A=a", "B=b", "C=c", "D=d", "E=e"};
    }
    // Rows B and D, at 1 and 3, are removed, whatever the order of the clicks. Removing them one
    // by one from the top would go wrong: with B gone, index 3 is E, and A, C, D would remain
    // instead of A, C, E.
    void deleteSelectedRows() {
        QFETCH(QList<int>, clicked);
        QFETCH(QString, how);
        QFETCH(QStringList, rows);
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"E=e", "D=d", "C=c", "B=b", "A=a"}));
        AdvancedFixture advanced;
        QTableView* table = advanced.table();
        table->setFocus();
        for (const int row : clicked) {
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::ControlModifier, cell.center());
        }
        // Only the first column is clicked, and selectedRows counts rows selected in full, so this
        // also shows that a click on a cell selects its whole row.
        QCOMPARE(table->selectionModel()->selectedRows().size(), clicked.size());
        // Replaces the stored variables behind the pane's back. The map read at the end can then
        // come only from the pane writing its complete list, which it must do even when nothing
        // was selected and no row goes.
        SettingsFixture::write(Preferences::customEnvVarsKey, QStringLiteral("junk"));
        if (how == QStringLiteral("Segment"))
            advanced.pane->segment(1)->click();
        else
            QTest::keyClick(table, how == QStringLiteral("Delete") ? Qt::Key_Delete : Qt::Key_Backspace);
        QCOMPARE(advanced.rows(), rows);
        QCOMPARE(SettingsFixture::readMap(Preferences::customEnvVarsKey), mapOf(rows));
    }

    void deleteKeyWhileEditingEditsTheText() {
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"A=a", "B=b"}));
        AdvancedFixture advanced;
        QTableView* table = advanced.table();
        // Selecting the row gives a stray Delete something to remove: if the key reached the table
        // instead of the editor, A would disappear.
        table->selectRow(0);
        const QModelIndex cell = table->model()->index(0, 0);
        table->edit(cell);
        QLineEdit* field = advanced.editor(0, 0);
        QVERIFY(field);
        QTRY_VERIFY(field->hasFocus());
        // Delete takes the character to the right of the cursor, so from position 0 it removes the
        // "A". The row stays as "=a", a variable with an empty name.
        field->setCursorPosition(0);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(advanced.rows(), (QStringList{"=a", "B=b"}));
        QCOMPARE(SettingsFixture::readMap(Preferences::customEnvVarsKey), mapOf({"=a", "B=b"}));
    }

    void otherSegmentsDoNothing() {
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"A=a"}));
        AdvancedFixture advanced;
        advanced.table()->selectRow(0);
        // 0 adds and 1 removes; a number above or below these must be ignored. With a row
        // selected, an index wrongly taken as remove would show in the list.
        advanced.pane->envvarSegmentedControlClicked(2);
        advanced.pane->envvarSegmentedControlClicked(-1);
        QCOMPARE(advanced.rows(), QStringList{"A=a"});
    }

    // ---- The window

    void closingOnlyHides() {
        SettingsFixture::write(Preferences::defaultKubeConfigPathKey, QStringLiteral("/first"));
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"A=a"}));
        // A QPointer turns null when its object is deleted, which lets the check after closing
        // tell a hidden window from a destroyed one.
        QPointer<PreferencesWindowController> window = PreferencesWindowController::shared();
        QCOMPARE(PreferencesWindowController::shared(), window.data());
        PreferencesWindowController::showPreferences();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        GeneralPreferencesViewController* general = window->generalPane();
        // The Advanced pane has to be loaded with one variable before the settings change below,
        // otherwise its later count of one would prove nothing.
        window->selectPane(1);
        AdvancedPreferencesViewController* advanced = window->advancedPane();
        QCOMPARE(advanced->customEnvvars().size(), 1);

        // close() returns false when the close event is ignored, yet the window must be hidden
        // afterwards.
        QVERIFY(!window->close()); // the close is refused
        QVERIFY(window);
        QVERIFY(!window->isVisible());

        // Stored meanwhile by someone else: the panes do not load again.
        SettingsFixture::write(Preferences::defaultKubeConfigPathKey, QStringLiteral("/second"));
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"A=a", "B=b"}));
        PreferencesWindowController::showPreferences();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QCOMPARE(PreferencesWindowController::shared(), window.data());
        QCOMPARE(window->generalPane(), general);
        QCOMPARE(window->advancedPane(), advanced);
        // Reopening keeps the pane that was selected before, so the window comes back on Advanced
        // and not on General.
        QCOMPARE(window->selectedPane(), advanced);
        QCOMPARE(window->windowTitle(), QStringLiteral("Advanced"));
        QCOMPARE(general->defaultKubeConfigField()->text(), QStringLiteral("/first"));
        QCOMPARE(advanced->customEnvvars().size(), 1);
        // The shared window lives on after this test, so it is hidden to keep it off the screen
        // while the later tests show their own.
        window->hide();
    }

    // Escape and Ctrl+W close the window (it hides); Escape while a cell is edited only ends
    // that edit.
    void keysClose_data() {
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("Escape") << QKeySequence(Qt::Key_Escape);
        QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W);
    }
    void keysClose() {
        QFETCH(QKeySequence, keys);
        SettingsFixture::write(Preferences::customEnvVarsKey, mapOf({"A=a"}));
        PreferencesWindowController window;
        window.show();
        window.activateWindow();
        // Key shortcuts and cell editors work only in an active window, so the test can't go on
        // without it.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.selectPane(1);
        QTableView* table = window.advancedPane()->envvarTableView();
        if (keys == QKeySequence(Qt::Key_Escape)) {
            table->setFocus();
            table->edit(table->model()->index(0, 0));
            auto* field = qobject_cast<QLineEdit*>(table->indexWidget(table->model()->index(0, 0)));
            QVERIFY(field);
            QTRY_VERIFY(field->hasFocus());
            QTest::keyClick(field, Qt::Key_Escape);
            // The view gets rid of the editor in a later event. Waiting until the cell has none
            // makes sure that the next Escape acts on the window and not on the edit.
            QTRY_VERIFY(!table->indexWidget(table->model()->index(0, 0)));
            QVERIFY(window.isVisible());
        }
        QTest::keySequence(&window, keys);
        QTRY_VERIFY(!window.isVisible());
    }

    void titleAndSizeFollowThePane() {
        PreferencesWindowController window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.windowTitle(), QStringLiteral("General"));
        const QList<QAction*> actions = window.toolBar()->actions();
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions.at(0)->text(), QStringLiteral("General"));
        QCOMPARE(actions.at(1)->text(), QStringLiteral("Advanced"));
        QVERIFY(actions.at(0)->isChecked());
        // Kept to show that the window shrinks back to exactly this size after a visit to the
        // taller Advanced pane.
        const QSize generalSize = window.size();
        QCOMPARE(window.generalPane()->size(), window.generalPane()->preferredContentSize());

        // Triggering the action is what a click in the toolbar does, so this covers the path from
        // button to pane, title and check mark.
        actions.at(1)->trigger();
        QCOMPARE(window.selectedIndex(), 1);
        QCOMPARE(window.windowTitle(), QStringLiteral("Advanced"));
        QVERIFY(actions.at(1)->isChecked());
        QVERIFY(!window.generalPane()->isVisible());
        // The new size can take effect through later events, so it is waited for. The comparison
        // of window heights below relies on it having settled.
        QTRY_COMPARE(window.advancedPane()->size(), window.advancedPane()->preferredContentSize());
        QVERIFY(window.size().height() > generalSize.height());

        actions.at(0)->trigger();
        QCOMPARE(window.windowTitle(), QStringLiteral("General"));
        QTRY_COMPARE(window.size(), generalSize);
    }

    // The pane is its own top-level window here. Loading and showing it must leave that window's
    // title alone; only within the preferences window does the title follow the pane.
    void paneAloneChangesNoTitle() {
        GeneralPreferencesViewController pane;
        pane.setWindowTitle(QStringLiteral("untouched"));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
        // Without this, a pane that never loaded its view would pass the title check too.
        QVERIFY(pane.isViewLoaded());
        QCOMPARE(pane.windowTitle(), QStringLiteral("untouched"));
    }
};

// Supplies main() with a QApplication, which widgets need. The .moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestPreferencesWindow)
#include "tst_preferenceswindow.moc"
