/*
 * Tests RuntimeLibrary, which loads a shared library by name and looks up functions in it while
 * the program runs. A caller resolves all the functions it needs, then asks isLoaded() once;
 * errorText() tells what went wrong.
 */
#include "core/runtimelibrary.h"

#include <QtTest>

#include <cstring>

class TestRuntimeLibrary : public QObject {
    Q_OBJECT

private slots:
    void functionsAreFound();
    void failuresNameLibraryAndFunction_data();
    void failuresNameLibraryAndFunction();
};

void TestRuntimeLibrary::functionsAreFound()
{
    RuntimeLibrary library("libc.so.6");
    // The pointer's type comes from the declaration of strlen, so the call below has the right
    // signature.
    decltype(&::strlen) length = nullptr;
    library.resolve(length, "strlen");
    QVERIFY2(library.isLoaded(), qPrintable(library.errorText()));
    QVERIFY(length != nullptr);
    QCOMPARE(length("seven 7"), size_t(7));
}

void TestRuntimeLibrary::failuresNameLibraryAndFunction_data()
{
    QTest::addColumn<QByteArray>("fileName");
    QTest::addColumn<QStringList>("functions");
    QTest::addColumn<QStringList>("named");
    QTest::newRow("library missing")
        << QByteArray("libmelkrado-missing.so.1") << QStringList { "strlen" }
        << QStringList { "cannot load libmelkrado-missing.so.1", "No such file" };
    // A good function follows the missing one: its success must not clear the failure.
    QTest::newRow("function missing")
        << QByteArray("libc.so.6") << QStringList { "strlen", "melkrado_missing", "strcmp" }
        << QStringList { "libc.so.6", "melkrado_missing" };
    // The first failure is the one told; a later one does not hide it.
    QTest::newRow("two functions missing")
        << QByteArray("libc.so.6") << QStringList { "melkrado_first", "melkrado_second" }
        << QStringList { "melkrado_first" };
}

void TestRuntimeLibrary::failuresNameLibraryAndFunction()
{
    QFETCH(QByteArray, fileName);
    QFETCH(QStringList, functions);
    QFETCH(QStringList, named);
    RuntimeLibrary library(fileName);
    for (const QString &name : functions) {
        void (*function)() = nullptr;
        // In the row without a library this still gets called, so resolve() has to cope with a
        // failed load. The pointer is never called.
        library.resolve(function, name.toLatin1().constData());
    }
    // One missing function is enough to make the whole library count as not loaded.
    QVERIFY(!library.isLoaded());
    for (const QString &text : named)
        QVERIFY2(library.errorText().contains(text), qPrintable(library.errorText()));
    QVERIFY(!library.errorText().contains(QLatin1String("melkrado_second")));
}

QTEST_APPLESS_MAIN(TestRuntimeLibrary)
#include "test_runtimelibrary.moc"
