#pragma once

#include <QByteArray>

namespace kv::shell {
class FM1;
}

namespace kv::play {

// The list a show runs over: 1 the file list `File1`, 2 the search results `lstFoundFiles`,
// 3 the batch list `LstBatch`. Rows of the other two hold their full paths as bytes.
class ShowSource {
public:
    ShowSource(shell::FM1& window, const QByteArray& currentDir)
        : window_(window), currentDir_(currentDir) {}

    int Count(int list) const;
    // The full path of `row`; empty when the row has gone.
    QByteArray PathAt(int list, int row) const;
    // `row` becomes the list's only selected entry and its current one.
    void Select(int list, int row);
    // The first selected row of `list`, or -1.
    int FirstSelected(int list) const;

private:
    shell::FM1& window_;
    const QByteArray& currentDir_;
};

} // namespace kv::play
