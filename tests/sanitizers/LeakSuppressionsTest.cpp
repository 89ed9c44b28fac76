#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <gtest/gtest.h>

namespace {

// What LeakSanitizer made of the helper's leak.
struct LeakRun {
    bool finished = false;
    int exitCode = 0;
    QByteArray errors;
};

LeakRun RunLeakingHelper() {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       QStringLiteral("detect_leaks=1:exitcode=23"));
    environment.insert(QStringLiteral("LSAN_OPTIONS"),
                       QStringLiteral("suppressions=%1:print_suppressions=0")
                           .arg(QString::fromUtf8(KV_LEAK_SUPPRESSIONS)));
    QProcess helper;
    helper.setProcessEnvironment(environment);
    helper.start(QString::fromUtf8(KV_LEAK_HELPER), QStringList());
    LeakRun run;
    run.finished = helper.waitForFinished(120'000);
    run.exitCode = helper.exitCode();
    run.errors = helper.readAllStandardError();
    return run;
}

TEST(LeakSuppressions, AnObjectOfOursLeakedFromATimerCallbackIsReported) {
    if (!KV_SANITIZED) {
        GTEST_SKIP() << "only the sanitizer build checks for leaks";
    }
    const LeakRun run = RunLeakingHelper();
    ASSERT_TRUE(run.finished);
    // LeakSanitizer's own exit status, not a crash: the report is complete.
    EXPECT_EQ(run.exitCode, 23) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("ERROR: LeakSanitizer: detected memory leaks"))
        << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("48 byte(s) in 1 object(s)")) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains("LeakARecordOfOurs")) << run.errors.toStdString();
}

TEST(LeakSuppressions, NoPatternNamesAWholeLibrary) {
    // A pattern matches any frame of a leak's stack: one that names a library which runs our
    // code (a timer, an event loop) hides our leaks with the library's.
    QFile file(QString::fromUtf8(KV_LEAK_SUPPRESSIONS));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    int patterns = 0;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.isEmpty() || line.startsWith('#')) {
            continue;
        }
        ASSERT_TRUE(line.startsWith("leak:")) << line.toStdString();
        const QByteArray pattern = line.mid(5);
        ++patterns;
        EXPECT_FALSE(pattern.isEmpty());
        EXPECT_FALSE(pattern.startsWith("lib")) << pattern.toStdString();
        EXPECT_FALSE(pattern.contains(".so")) << pattern.toStdString();
        EXPECT_FALSE(pattern.contains('*')) << pattern.toStdString();
    }
    EXPECT_GT(patterns, 0);
}

} // namespace
