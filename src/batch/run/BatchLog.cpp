/*
 * Builds the rows of a batch run's text error log and writes them to disk. Free functions make the
 * bytes, and BatchLog owns the file between Open and Close. Errors are counted even without an
 * open file, so the count does not depend on the log.
 */
#include "batch/run/BatchLog.h"

#include "common/DisplayName.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace kv::batch {

namespace {

QByteArray RightAligned(const QByteArray& text, qsizetype width) {
    return text.size() >= width ? text : QByteArray(width - text.size(), ' ') + text;
}

} // namespace

QByteArray BatchLogHeader(const QByteArray& batchFile, const QDateTime& when) {
    QByteArray header;
    header += "Kestrelvista 95 Batch Rename/Save As Error Log\r\n";
    header += "Batch File: " + common::DisplayPath(batchFile).toUtf8() + "\r\n";
    header += "Processed on: " + when.toString(QStringLiteral("MM-dd-yyyy")).toLatin1() +
              " at: " + when.toString(QStringLiteral("HH:mm:ss")).toLatin1() + "\r\n";
    header += "Item #  Filename      Error\r\n";
    header += QByteArray(80, '-') + "\r\n";
    return header;
}

QByteArray BatchLogErrorLine(qsizetype index, const QByteArray& targetName, int code,
                             const QString& text) {
    // A number without a sign has a blank in its place.
    const QByteArray number =
        (index < 0 ? QByteArray() : QByteArray(" ")) + QByteArray::number(index);
    // Index 7 becomes " 7" and is filled to five columns; 10000 with its blank takes six, and the
    // row shifts right because nothing is cut.
    return RightAligned(number, 5) + "   " +
           RightAligned(common::DisplayPath(targetName).toUtf8(), 12) + "  " +
           QByteArray::number(code) + "  " + text.toUtf8() + "\r\n";
}

BatchLog::~BatchLog() {
    Close();
}

bool BatchLog::Open(const QByteArray& path, const QByteArray& batchFile, const QDateTime& when,
                    QString* error) {
    Close();
    path_ = path;
    errors_ = 0;
    ::unlink(path.constData());
    file_ = std::fopen(path.constData(), "wbe");
    if (!file_) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    const QByteArray header = BatchLogHeader(batchFile, when);
    std::fwrite(header.constData(), 1, static_cast<size_t>(header.size()), file_);
    std::fflush(file_);
    return true;
}

void BatchLog::AddError(qsizetype index, const QByteArray& targetName, int code,
                        const QString& text) {
    ++errors_;
    if (!file_) {
        return;
    }
    const QByteArray line = BatchLogErrorLine(index, targetName, code, text);
    std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), file_);
    // Flushed row by row, so the rows so far stay readable if the program dies during the run.
    std::fflush(file_);
}

// A repeated call does nothing, so Open and the destructor can both call it; the path and error
// count remain readable afterwards.
void BatchLog::Close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

} // namespace kv::batch
