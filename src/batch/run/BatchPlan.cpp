/*
 * Works out every target name of a batch before a file is touched, and refuses the whole batch at
 * the first problem. PlanBatch checks the options, turns them into name rules and an optional
 * counter, and sends each entry through NewNameOf, which either returns a record or sets the
 * plan's refusal. Targets are then compared with earlier targets and with entries still to come. A
 * refused plan carries no entries; a good one that renames also carries the question to put to the
 * user.
 */
#include "batch/run/BatchPlan.h"

#include "batch/run/Counter.h"
#include "common/DisplayName.h"
#include "common/PathBytes.h"

#include <QHash>

namespace kv::batch {

namespace {

PlanRefusal InvalidEntry(const QString& reason = {}) {
    return {kInvalidEntryTitle, InvalidEntryText(reason)};
}

// The entry's new name: by the rules with the counter of its place, or (save-as alone) its
// old base with the format's extension.
std::optional<NameRecord> NewNameOf(const QByteArray& fileName, const BatchOptions& options,
                                    const NameRules& rules, const std::optional<Counter>& counter,
                                    qsizetype index, BatchPlan* plan) {
    NameRecord record;
    if (options.rename) {
        record = MakeBatchName(fileName, rules);
        // The counter text depends on the entry's place in the list. ApplyCounter returns true on
        // failure, and its error then becomes the reason shown.
        if (counter &&
            ApplyCounter(counter->TextAt(index), options.counterInName, rules, &record)) {
            plan->refusal = InvalidEntry(record.error);
            return std::nullopt;
        }
    } else {
        // Without renaming, a base pattern still set in the options must not take effect.
        // PlanBatch lets this branch be reached only with save-as on, so the extension is the
        // format's.
        NameRules keep = rules;
        keep.useBasePattern = false;
        record = MakeBatchName(fileName, keep);
    }
    const NameVerdict verdict = CheckBatchName(record.newName, false, rules.longNames);
    if (verdict.refused) {
        // The check refuses some names without a message; those get a text that quotes the name,
        // while the others show the check's own words under the rename title.
        plan->refusal = verdict.message.isEmpty()
                            ? InvalidEntry(QStringLiteral("\"%1\" is not a valid file name.")
                                               .arg(common::DisplayPath(record.newName)))
                            : PlanRefusal{kRenameErrorTitle, verdict.message};
        return std::nullopt;
    }
    return record;
}

QString ProgressTitleOf(const BatchOptions& options) {
    if (!options.rename) {
        return QStringLiteral("Batch Save As...");
    }
    return options.saveAs ? QStringLiteral("Batch Rename/Save As...")
                          : QStringLiteral("Batch Rename...");
}

} // namespace

QString InvalidEntryText(const QString& reason) {
    return reason.isEmpty() ? QStringLiteral("Invalid entry!")
                            : QStringLiteral("Invalid entry!  ") + reason;
}

NameRules NameRulesOf(const BatchOptions& options) {
    NameRules rules;
    rules.useBasePattern = options.useBasePattern;
    // Patterns are trimmed here, so one made only of blanks counts as empty in PlanBatch and is
    // refused when it is in use.
    rules.basePattern = options.basePattern.trimmed().toUtf8();
    rules.extensionMode = options.extensionMode;
    rules.extensionPattern = options.extensionPattern.trimmed().toUtf8();
    rules.saveAs = options.saveAs;
    rules.formatExtension = FormatExtension(options.format);
    rules.longNames = options.longNames;
    return rules;
}

BatchPlan PlanBatch(const std::vector<QByteArray>& entries, const BatchOptions& options) {
    BatchPlan plan;
    plan.progressTitle = ProgressTitleOf(options);
    if (entries.empty() || (!options.rename && !options.saveAs)) {
        plan.refusal = PlanRefusal{QStringLiteral("Batch Error"), QStringLiteral("Nothing to do!")};
        return plan;
    }
    const NameRules rules = NameRulesOf(options);
    std::optional<Counter> counter;
    if (options.rename) {
        // Save-as puts the format's extension in place of the pattern, so an empty extension
        // pattern is no reason to refuse then.
        const bool extensionPatternUsed =
            options.extensionMode == kExtensionPattern && !options.saveAs;
        if ((options.useBasePattern && rules.basePattern.isEmpty()) ||
            (extensionPatternUsed && rules.extensionPattern.isEmpty()) ||
            (options.counter && (options.counterStart.trimmed().isEmpty() ||
                                 options.counterStep.trimmed().isEmpty()))) {
            plan.refusal = InvalidEntry();
            return plan;
        }
        if (options.counter) {
            QString error;
            counter =
                MakeCounter(options.counterStart, options.counterStep, options.hexadecimal,
                            options.decreasing, static_cast<qsizetype>(entries.size()), &error);
            if (!counter) {
                plan.refusal = InvalidEntry(error);
                return plan;
            }
        }
    }
    // The target is this folder and the new name joined with nothing between them, so the slash
    // has to be added here.
    const QByteArray targetDir = common::WithSlash(options.targetDir);
    QHash<QByteArray, qsizetype> firstWithTarget;
    QHash<QByteArray, qsizetype> entryAt;
    // Filled completely before the main loop, because each target is compared with entries that
    // come after it.
    for (qsizetype i = 0; i < static_cast<qsizetype>(entries.size()); ++i) {
        entryAt.insert(entries[i], i); // the last place of a name listed twice
    }
    // Pages appended to one TIFF may share it.
    const bool sharedTargets = options.TiffOptionsApply() && options.tiffAppend;
    for (qsizetype i = 0; i < static_cast<qsizetype>(entries.size()); ++i) {
        const QByteArray& source = entries[i];
        const auto record =
            NewNameOf(common::FileNameOf(source), options, rules, counter, i, &plan);
        if (!record) {
            plan.entries.clear();
            return plan;
        }
        PlannedEntry entry{source, targetDir + record->newName, record->newName};
        // Two entries with one target would leave a single file for both, so the second is
        // refused, with both sources named.
        if (const auto seen = firstWithTarget.constFind(entry.target);
            seen != firstWithTarget.cend() && !sharedTargets) {
            plan.refusal = InvalidEntry(QStringLiteral("%1 and %2 would both become %3.")
                                            .arg(common::DisplayPath(entries[*seen]),
                                                 common::DisplayPath(source),
                                                 common::DisplayPath(entry.target)));
            plan.entries.clear();
            return plan;
        }
        // A target that is the source of a later entry would be overwritten before that entry is
        // read. With 1.jpg and 2.jpg listed in that order, turning 1.jpg into 2.jpg is refused,
        // since place 1 is greater than 0. An entry that keeps its own name finds its own place
        // and passes, unless it is listed again further down. Shared TIFF targets are not exempt
        // from this test.
        if (const auto later = entryAt.constFind(entry.target);
            later != entryAt.cend() && *later > i) {
            plan.refusal = InvalidEntry(
                QStringLiteral("%1 would become %2, which is still to be processed.")
                    .arg(common::DisplayPath(source), common::DisplayPath(entry.target)));
            plan.entries.clear();
            return plan;
        }
        // The target is copied into the map first, since the entry is moved from on the next step.
        firstWithTarget.insert(entry.target, i);
        plan.entries.push_back(std::move(entry));
    }
    // The list is not empty and each entry was planned by now, so front and back exist. Save-as
    // alone leaves the preview text unset.
    if (options.rename) {
        QString text = QString::number(entries.size()) + QStringLiteral(" files shall be Renamed");
        if (options.saveAs) {
            text += QStringLiteral(" and Saved As: ") +
                    QString::fromLatin1(FormatExtension(options.format)).toUpper();
        }
        text += QStringLiteral("\nStarting with: ") +
                common::DisplayPath(plan.entries.front().targetName) +
                QStringLiteral("\nEnding with:  ") +
                common::DisplayPath(plan.entries.back().targetName) +
                QStringLiteral("\nOK to continue?");
        plan.previewText = text;
    }
    return plan;
}

} // namespace kv::batch
