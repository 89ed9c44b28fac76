#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdio>

namespace kv::batch {

// The log's name in the program's home.
inline constexpr const char* kBatchLogName = "BATCHLOG.TXT";

// The five header lines, each ending in CR LF: the heading, the batch file (empty when
// none), the date and time of the run, the column heads and 80 minus signs.
QByteArray BatchLogHeader(const QByteArray& batchFile, const QDateTime& when);

// One failed entry: its place in the list (from 0, signed, right-aligned in 5), the target
// name (right-aligned in 12), the image library's error code and text; ends in CR LF.
QByteArray BatchLogErrorLine(qsizetype index, const QByteArray& targetName, int code,
                             const QString& text);

// The error log of one run, replaced at its start and written as it goes.
class BatchLog {
public:
    BatchLog() = default;
    ~BatchLog();
    BatchLog(const BatchLog&) = delete;
    BatchLog& operator=(const BatchLog&) = delete;

    // Removes the old log and writes the header; false (with errno's text) when it cannot.
    bool Open(const QByteArray& path, const QByteArray& batchFile, const QDateTime& when,
              QString* error);
    void AddError(qsizetype index, const QByteArray& targetName, int code, const QString& text);
    void Close();
    int Errors() const { return errors_; }
    const QByteArray& Path() const { return path_; }

private:
    std::FILE* file_ = nullptr;
    QByteArray path_;
    int errors_ = 0;
};

} // namespace kv::batch
