/*
 * Builds the information lines for the media file held in the context. FillFileInfo prepares the
 * table, runs the attribute check, writes the common lines, calls the routine that DispatchOf
 * picks for the player and joins the result into pieces. The order matters: the check sets the
 * names that the later steps use, and InfoLastLine, which a routine may move, bounds the join.
 */
#include "info/FileInfo.h"

#include "common/DisplayName.h"

#include <QDateTime>
#include <sys/stat.h>

namespace kv::info {

namespace {

bool IsProgramName(QByteArrayView fileName) {
    // last(3) requires at least three bytes.
    if (fileName.size() < 3) {
        return false;
    }
    const QByteArrayView ending = fileName.last(3);
    for (const char* program : {"DLL", "DRV", "EXE"}) {
        if (ending.compare(program, Qt::CaseInsensitive) == 0) {
            return true;
        }
    }
    return false;
}

CommonFacts FactsOf(const CurrentFileNames& names) {
    CommonFacts facts;
    facts.fileName = common::DisplayPath(names.CurrentFileName);
    facts.dir = common::DisplayPath(names.CurrentDir);
    struct stat st {};
    // When stat fails, size and lastWrite keep the values CommonFacts starts with.
    if (::stat(names.CurrentFullPath.constData(), &st) == 0) {
        facts.size = static_cast<qint64>(st.st_size);
        // Seconds are widened to 64 bits before scaling: 5 s and 250,000,000 ns give 5000 + 250 =
        // 5250 ms.
        facts.lastWrite = QDateTime::fromMSecsSinceEpoch(
            static_cast<qint64>(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000);
    }
    return facts;
}

} // namespace

InfoDispatch DispatchOf(CurrentPlayer player, QByteArrayView fileName) {
    using P = CurrentPlayer;
    using K = InfoRoutineKind;
    switch (player) {
    case P::WindowAnimation:
    case P::FullScreenAnimation:
        return {K::Animation, false};
    case P::WindowVideo:
        return {K::Video, true};
    case P::PreviewVideo:
        return {K::Video, false};
    case P::PreviewAudioWav:
        return {K::WaveAudio, false};
    case P::PreviewAudioMid:
        return {K::Midi, false};
    case P::PreviewAudioRmi:
        return {K::RiffMidi, false};
    case P::PreviewIcon:
    case P::PreviewImage:
        return {K::Image, false};
    case P::WindowImage:
        return {K::Image, true};
    case P::PreviewImagePict:
        return {K::QtPicture, false};
    case P::WindowImagePict:
        return {K::QtPicture, true};
    case P::PreviewMovie:
        return {K::QtMovie, false};
    case P::WindowMovie:
        return {K::QtMovie, true};
    case P::InfoOnly:
        if (IsProgramName(fileName)) {
            return {K::ExeVersion, false};
        }
        return {};
    default:
        return {};
    }
}

FileInfoFill FillFileInfo(CurrentPlayer player, AttributeContext& context, InfoLines& lines,
                          const InfoRoutines& routines, const QLocale& locale) {
    FileInfoFill fill;
    lines.Redimension();
    // Media-file mode ignores the index and the empty path. This must come before FactsOf, because
    // it sets context.names.
    CheckFileAttributes(false, 0, kCheckMediaFile, QByteArray(), context);
    fill.flags = context.flags;

    CommonBlockLines(lines, FactsOf(context.names), locale);
    lines.InfoLastLine = 3;

    const InfoDispatch dispatch = DispatchOf(player, context.names.CurrentFileName);
    if (dispatch.recordsSource) {
        fill.InfoSourceKind = player;
    }
    if (dispatch.routine) {
        // A kind may be absent or registered with an empty function; calling the latter would
        // throw.
        const auto routine = routines.find(*dispatch.routine);
        if (routine != routines.end() && routine->second) {
            routine->second(lines, context.names);
        }
    }
    fill.pieces = JoinGroups(lines, lines.InfoLastLine);
    return fill;
}

} // namespace kv::info
