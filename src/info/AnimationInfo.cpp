#include "info/AnimationInfo.h"

#include "common/InfoText.h"
#include "common/NumberFormat.h"
#include "platform/formats/core/ByteSource.h"
#include "platform/formats/flic/FlicReader.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace kv::info {

namespace {

using common::FormatPattern;
using common::InfoLine;

// Gives 0 both for a zero divisor and for a quotient that overflows, as 1000 over a denormal
// number does, so callers can format or round the result without a check.
double Ratio(double value, double divisor) {
    const double ratio = divisor == 0.0 ? 0.0 : value / divisor;
    return std::isfinite(ratio) ? ratio : 0.0;
}

// Turns NaN and infinity into 0 before a stored speed reaches the arithmetic.
double Finite(double value) {
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

AnimationFacts AnimationFactsOf(const formats::FlicPlayer& control) {
    AnimationFacts facts;
    facts.frames = control.FrameCount();
    facts.width = control.FrameWidth();
    facts.height = control.FrameHeight();
    facts.designSpeedMs = control.DesignSpeed();
    facts.currentSpeedMs = control.CurrentSpeed();
    facts.loopCount = control.LoopCount();
    facts.paused = control.Paused();
    return facts;
}

std::optional<AnimationFacts> AnimationFactsOfFile(const QByteArray& path) {
    const auto source = formats::FileSource::Open(path.toStdString());
    if (!source) {
        return std::nullopt;
    }
    const auto reader = formats::FlicReader::Open(*source);
    if (!reader) {
        return std::nullopt;
    }
    const formats::FlicHeader& header = reader->Header();
    AnimationFacts facts;
    facts.frames = header.frameCount;
    facts.width = header.width;
    facts.height = header.height;
    facts.designSpeedMs = header.speedMs;
    facts.currentSpeedMs = header.speedMs;
    return facts;
}

AnimationInfoShown ShowAnimationInfo(InfoLines& lines, QByteArrayView mediaFile,
                                     const AnimationFacts& animation) {
    // The size test has to come first, because last(3) requires at least three bytes. Names of one
    // or two characters count as FLI.
    const bool flc =
        mediaFile.size() >= 3 && mediaFile.last(3).compare("FLC", Qt::CaseInsensitive) == 0;
    lines[6] = InfoLine(u"Format: ", 3, flc ? u"Autodesk FLIC" : u"Autodesk FLI");
    lines[7] = InfoLine(u"Frames (f): ", 2, QString::number(animation.frames));

    const double design = Finite(animation.designSpeedMs);
    // Milliseconds per frame times frames: 100 frames at 70 ms last 7 seconds.
    const double seconds = design / 1000.0 * animation.frames;
    lines[8] =
        InfoLine(u"Duration (s): ", 2,
                 FormatPattern(seconds, u"###,##0.##0") + QStringLiteral(" seconds (") +
                     FormatPattern(seconds / 60.0, u"##,##0.##0") + QStringLiteral(" minutes)"));
    // The factor 0.07 is 70 / 1000, so the figure counts seventieths of a second per frame: 100 ms
    // gives 7.
    const QString jiffies =
        QLatin1Char('(') + FormatPattern(design * 0.07, u"##.#0") + QStringLiteral(" Jiffies)");
    lines[9] = InfoLine(u"Design Speed: ", 2,
                        FormatPattern(Ratio(1000.0, design), u"##.#0") + QStringLiteral(" fps  ") +
                            jiffies);
    lines[10] = InfoLine(u"Width & Height: ", 2,
                         QString::number(animation.width) + QStringLiteral(" x ") +
                             QString::number(animation.height));
    lines.InfoLastLine = 10;

    AnimationInfoShown shown;
    shown.heading = QStringLiteral("Animation Information");
    shown.settings = SettingsAreaState::AnimationSettings;
    shown.playState = QStringLiteral("Stopped");
    shown.animSpeed = Finite(animation.currentSpeedMs);
    // A speed of a tiny fraction of a millisecond must not overflow the slider's number.
    shown.speedSlider =
        static_cast<int>(std::lround(std::clamp(Ratio(10000.0, shown.animSpeed), -1e9, 1e9)));
    shown.speedCaption = FormatPattern(Ratio(1000.0, shown.animSpeed), u"##.#0");
    shown.loops = animation.loopCount;
    shown.frames = animation.frames;
    shown.slidersEnabled = !animation.paused;
    return shown;
}

} // namespace kv::info
