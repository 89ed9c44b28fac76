#pragma once

#include "batch/options/BatchOptions.h"
#include "batch/run/BatchName.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

namespace kv::batch {

// Why a run cannot start: shown in a box with this title, the error sound first.
struct PlanRefusal {
    QString title;
    QString text;
};

// One entry of a run and where it goes.
struct PlannedEntry {
    QByteArray source;
    QByteArray target;     // full path
    QByteArray targetName; // its last name
};

// Every target of a run, computed before anything is asked or written.
struct BatchPlan {
    std::vector<PlannedEntry> entries;
    // The preview question's text (rename on), and the progress window's title.
    QString previewText;
    QString progressTitle;
    std::optional<PlanRefusal> refusal;

    bool Refused() const { return refusal.has_value(); }
};

// The naming rules of the options.
NameRules NameRulesOf(const BatchOptions& options);

// Plans the run of `options` over `entries` (full paths, in list order) into the options'
// target folder. A run is refused when an option is missing ("Invalid entry!"), a counter
// does not fit or goes below 0, a new name fails the name check, two entries get one target
// or a target is an entry still to be processed (the first such pair is named).
BatchPlan PlanBatch(const std::vector<QByteArray>& entries, const BatchOptions& options);

// The invalid-entry box's text: "Invalid entry!  " and the reason, or "Invalid entry!" alone.
QString InvalidEntryText(const QString& reason);

inline const QString kInvalidEntryTitle = QStringLiteral("Batch Rename/Save As Error");
inline const QString kRenameErrorTitle = QStringLiteral("Batch Rename Error");

} // namespace kv::batch
