#include "core/preview/secretyamlmask.h"

#include <QTest>

// The forms below are the ones kubectl's YAML printer uses (seen in its output for such values);
// each expected size is the byte count of the value the form stands for.
class TestSecretYamlMask : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void masked_data() {
        QTest::addColumn<QString>("yaml");
        QTest::addColumn<QString>("expected");

        const QString head = QStringLiteral("apiVersion: v1\n");
        const QString tail =
            QStringLiteral("kind: Secret\nmetadata:\n  name: s\n  namespace: default\ntype: Opaque");

        QTest::newRow("data: decoded sizes, keys kept")
            << head + "data:\n  password: czNjcjN0\n  username: YXBw\n" + tail
            << head + "data:\n  password: \"<hidden: 6 bytes>\"\n  username: \"<hidden: 3 bytes>\"\n" + tail;
        QTest::newRow("data: quoted keys and values, empty and one byte")
            << head + "data:\n  \"1\": MTIz\n  e: \"\"\n  \"n\": bnVsbA==\n  one: eA==\n" + tail
            << head +
                   "data:\n  \"1\": \"<hidden: 3 bytes>\"\n  e: \"<hidden: 0 bytes>\"\n  \"n\": \"<hidden: 4 "
                   "bytes>\"\n"
                   "  one: \"<hidden: 1 byte>\"\n" +
                   tail;
        QTest::newRow("data: text that is not base64 counts as text")
            << head + "data:\n  odd: not*base64\n" + tail
            << head + "data:\n  odd: \"<hidden: 10 bytes>\"\n" + tail;
        QTest::newRow("stringData: literal blocks with their chomping")
            << head + tail +
                   "\nstringData:\n  clip: |\n    line one\n    line two\n  keep: |+\n    a\n\n\n  strip: "
                   "|-\n"
                   "    abc\n  lead: |2-\n     leading space\n    x\ntype: Opaque"
            << head + tail +
                   "\nstringData:\n  clip: \"<hidden: 18 bytes>\"\n  keep: \"<hidden: 4 bytes>\"\n"
                   "  strip: \"<hidden: 3 bytes>\"\n  lead: \"<hidden: 16 bytes>\"\ntype: Opaque";
        QTest::newRow("stringData: folded blocks")
            << head + tail +
                   "\nstringData:\n  f: >\n    one\n    two\n\n    three\n  g: >-\n    a\n      b\n    c\n"
            << head + tail + "\nstringData:\n  f: \"<hidden: 14 bytes>\"\n  g: \"<hidden: 7 bytes>\"\n";
        QTest::newRow("stringData: plain and quoted values folded over lines")
            << head + tail +
                   "\nstringData:\n  long: word word word\n    word word\n  q: 'it''s it''s\n    it''s '\n"
                   "  dq: \"x x\n    x \\n\\nend\"\n  br: \"ab\\\n    cd\"\n"
            << head + tail +
                   "\nstringData:\n  long: \"<hidden: 24 bytes>\"\n  q: \"<hidden: 15 bytes>\"\n"
                   "  dq: \"<hidden: 11 bytes>\"\n  br: \"<hidden: 4 bytes>\"\n";
        QTest::newRow("stringData: escapes and non-ASCII text")
            << head + tail + "\nstringData:\n  tabbed: \"a\\tb\"\n  uni: café ☃\n  u: \"\\u00e9\\x41\\\"\"\n"
            << head + tail +
                   "\nstringData:\n  tabbed: \"<hidden: 3 bytes>\"\n  uni: \"<hidden: 9 bytes>\"\n"
                   "  u: \"<hidden: 4 bytes>\"\n";
        QTest::newRow("a key too long for one line")
            << head + tail + "\nstringData:\n  ? " + QString(140, QLatin1Char('k')) + "\n  : value\n  z: q\n"
            << head + tail + "\nstringData:\n  ? " + QString(140, QLatin1Char('k')) +
                   "\n  : \"<hidden: 5 bytes>\"\n  z: \"<hidden: 1 byte>\"\n";
        QTest::newRow("last-applied annotation hidden, other annotations kept")
            << head + "data:\n  a: Yg==\nkind: Secret\nmetadata:\n  annotations:\n    team: payments\n"
                      "    kubectl.kubernetes.io/last-applied-configuration: |\n"
                      "      {\"data\":{\"a\":\"Yg==\"}}\n  name: s\ntype: Opaque"
            << head +
                   "data:\n  a: \"<hidden: 1 byte>\"\nkind: Secret\nmetadata:\n  annotations:\n    team: "
                   "payments\n"
                   "    kubectl.kubernetes.io/last-applied-configuration: \"<hidden: 22 bytes>\"\n  name: s\n"
                   "type: Opaque";
        QTest::newRow("empty maps stay as they are")
            << head + "data: {}\n" + tail << head + "data: {}\n" + tail;
    }
    void masked() {
        QFETCH(QString, yaml);
        QFETCH(QString, expected);
        QCOMPARE(SecretYamlMask::masked(yaml), expected);
    }

    // Only a Secret is touched: the data of a config map and a "kind: Secret" deeper in another
    // object (a reference to one) are left alone.
    void otherObjectsUnchanged_data() {
        QTest::addColumn<QString>("yaml");
        QTest::newRow("config map") << QStringLiteral(
            "apiVersion: v1\ndata:\n  LOG_LEVEL: info\nkind: ConfigMap\nmetadata:\n  name: app-config");
        QTest::newRow("reference to a secret")
            << QStringLiteral("apiVersion: v1\ndata:\n  ref: x\nkind: ConfigMap\nmetadata:\n  "
                              "ownerReferences:\n  - kind: Secret\n"
                              "    name: s");
        QTest::newRow("the word in a value") << QStringLiteral(
            "apiVersion: v1\ndata:\n  note: |\n    kind: Secret\nkind: ConfigMap\nmetadata:\n  name: c");
    }
    void otherObjectsUnchanged() {
        QFETCH(QString, yaml);
        QVERIFY(!SecretYamlMask::isSecret(yaml));
        QCOMPARE(SecretYamlMask::masked(yaml), yaml);
    }
};

QTEST_APPLESS_MAIN(TestSecretYamlMask)
#include "tst_secretyamlmask.moc"
