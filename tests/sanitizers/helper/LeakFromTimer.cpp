// Leaks one object of ours from a timer callback and ends: the leak the sanitizer build must
// report, whatever library frames lie below the callback.
#include <QCoreApplication>
#include <QTimer>
#include <array>

namespace {

struct LeakedRecord {
    std::array<char, 48> bytes{};
};

// The pointer escapes through a volatile, so the allocation is not optimised away; setting it
// back to null leaves nothing that reaches the object.
LeakedRecord* volatile kept = nullptr;

void LeakARecordOfOurs() {
    kept = new LeakedRecord;
    kept = nullptr;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QTimer::singleShot(0, [] {
        LeakARecordOfOurs();
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
