#include "info/FileInfo.h"

#include "info/InfoPanel.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

namespace kv::info {

namespace {

bool IsProgramName(const QString& fileName) {
    for (const char* ending : {"DLL", "DRV", "EXE"}) {
        if (fileName.endsWith(QLatin1String(ending), Qt::CaseInsensitive)) {
            return true;
        }
    }
    return false;
}

CommonFacts FactsOf(const CurrentFileNames& names) {
    CommonFacts facts;
    facts.fileName = names.CurrentFileName;
    facts.dir = names.CurrentDir;
    const QFileInfo file(names.CurrentFullPath);
    if (file.exists()) {
        facts.size = file.size();
        facts.lastWrite = file.lastModified();
    }
    return facts;
}

} // namespace

InfoDispatch DispatchOf(CurrentPlayer player, const QString& fileName) {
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
    CheckFileAttributes(false, 0, kCheckMediaFile, QString(), context);
    fill.flags = context.flags;

    CommonBlockLines(lines, FactsOf(context.names), locale);
    lines.InfoLastLine = 3;

    const InfoDispatch dispatch = DispatchOf(player, context.names.CurrentFileName);
    if (dispatch.recordsSource) {
        fill.InfoSourceKind = player;
    }
    if (dispatch.routine) {
        const auto routine = routines.find(*dispatch.routine);
        if (routine != routines.end() && routine->second) {
            routine->second(lines, context.names);
        }
    }
    fill.pieces = JoinGroups(lines, lines.InfoLastLine);
    return fill;
}

FileInfoFill ShowFileInfo(InfoPanel& panel, CurrentPlayer player, AttributeContext& context,
                          InfoLines& lines, const InfoRoutines& routines, const QLocale& locale) {
    // The hourglass for the whole fill, given back on every way out.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    panel.ClearFileInfo();
    FileInfoFill fill = FillFileInfo(player, context, lines, routines, locale);
    panel.ShowText(fill.pieces);
    panel.SetAttributeBoxes(fill.flags);
    panel.InfoShown = true;
    return fill;
}

} // namespace kv::info
