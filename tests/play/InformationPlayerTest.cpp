/*
 * Checks the routing of a path to a player, judged by its extension without regard to case.
 * PreviewPlayerFor gives the player in the main window, and PlayerForInformation moves it to a
 * separate or full-screen window as the view settings ask. The last suite also follows the chosen
 * player into DispatchOf, which picks the information routine. The paths need not exist, since
 * only their names count.
 */
#include "play/InformationPlayer.h"

#include "info/FileInfo.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using kv::info::CurrentPlayer;
using kv::play::PlayerForInformation;
using kv::play::PreviewPlayerFor;

TEST(InformationPlayer, PreviewRouteOfEveryKind) {
    struct Case {
        const char* path;
        CurrentPlayer player;
    };
    // Animations have no preview of their own and go to a window even here. Unknown extensions and
    // names without one give InfoOnly.
    const Case cases[] = {
        {"/a/clip.avi", CurrentPlayer::PreviewVideo},
        {"/a/movie.MOV", CurrentPlayer::PreviewMovie},
        {"/a/movie.mpg", CurrentPlayer::PreviewMovie},
        {"/a/anim.flc", CurrentPlayer::WindowAnimation},
        {"/a/anim.FLI", CurrentPlayer::WindowAnimation},
        {"/a/sound.wav", CurrentPlayer::PreviewAudioWav},
        {"/a/song.mid", CurrentPlayer::PreviewAudioMid},
        {"/a/song.rmi", CurrentPlayer::PreviewAudioRmi},
        {"/a/pic.bmp", CurrentPlayer::PreviewImage},
        {"/a/pic.JPG", CurrentPlayer::PreviewImage},
        {"/a/icon.ico", CurrentPlayer::PreviewIcon},
        {"/a/apple.pic", CurrentPlayer::PreviewImagePict},
        {"/a/DEFAULT.KVB", CurrentPlayer::InfoOnly},
        {"/a/program.exe", CurrentPlayer::InfoOnly},
        {"/a/README", CurrentPlayer::InfoOnly},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PreviewPlayerFor(c.path, true), c.player) << c.path;
    }
    // The second argument tells whether movies can be played; without that, a movie falls back to
    // information only.
    EXPECT_EQ(PreviewPlayerFor("/a/movie.mov", false), CurrentPlayer::InfoOnly);
}

TEST(InformationPlayer, ViewsChooseTheWindow) {
    kv::settings::InitOptions views;
    // The numbers do not mean the same for each kind. For videos and pictures 1 is a window and 2
    // is full screen, while for sounds and animations 1 is already full screen.
    views.videoView = 1;
    views.imageView = 2;
    views.soundView = 1;
    views.animationView = 1;
    EXPECT_EQ(PlayerForInformation("/a/c.avi", views, true), CurrentPlayer::WindowVideo);
    EXPECT_EQ(PlayerForInformation("/a/m.mov", views, true), CurrentPlayer::WindowMovie);
    EXPECT_EQ(PlayerForInformation("/a/p.gif", views, true), CurrentPlayer::FullScreenImage);
    EXPECT_EQ(PlayerForInformation("/a/i.ico", views, true), CurrentPlayer::FullScreenIcon);
    EXPECT_EQ(PlayerForInformation("/a/s.wav", views, true), CurrentPlayer::FullScreenAudio);
    EXPECT_EQ(PlayerForInformation("/a/f.fli", views, true), CurrentPlayer::FullScreenAnimation);
    views.imageView = 1;
    // Icons have no window view, so the setting that opens pictures in a window leaves them in the
    // preview.
    EXPECT_EQ(PlayerForInformation("/a/i.ico", views, true), CurrentPlayer::PreviewIcon);
}

namespace {

using kv::info::InfoRoutineKind;

// One path with its expected player in the preview, its player under the view settings, and its
// information routine.
struct SpellingCase {
    const char* path;
    CurrentPlayer preview;
    CurrentPlayer window; // video, image and sound views 1
    // Empty when the type has no information routine, as for plain text.
    std::optional<InfoRoutineKind> routine;
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
    *os << c.path;
}

class LongSpellings : public ::testing::TestWithParam<SpellingCase> {};

// A long or newer extension goes to the player and the information routine of its type.
TEST_P(LongSpellings, GoWhereTheirTypeGoes) {
    const auto& c = GetParam();
    EXPECT_EQ(PreviewPlayerFor(c.path, true), c.preview);
    kv::settings::InitOptions views;
    views.videoView = 1;
    views.imageView = 1;
    // With this view at 0 sounds stay in the preview, which is why the MIDI and wave rows expect
    // the same player twice.
    views.soundView = 0;
    EXPECT_EQ(PlayerForInformation(c.path, views, true), c.window);
    // The dispatch takes a bare file name, so everything up to the last slash is cut off:
    // "/a/photo.jpeg" becomes "photo.jpeg".
    const QByteArray name = QByteArray(c.path).mid(QByteArray(c.path).lastIndexOf('/') + 1);
    EXPECT_EQ(kv::info::DispatchOf(c.preview, name).routine, c.routine);
}

// Each row pairs a longer or newer spelling with the type it must behave as, so .jpeg, .jfif and
// .webp all land with the pictures.
INSTANTIATE_TEST_SUITE_P(
    Paths, LongSpellings,
    ::testing::Values(SpellingCase{"/a/photo.jpeg", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/photo.JPE", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/photo.jfif", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/scan.tiff", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/shot.png", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/shot.webp", CurrentPlayer::PreviewImage,
                                   CurrentPlayer::WindowImage, InfoRoutineKind::Image},
                      SpellingCase{"/a/apple.pict", CurrentPlayer::PreviewImagePict,
                                   CurrentPlayer::WindowImagePict, InfoRoutineKind::QtPicture},
                      SpellingCase{"/a/clip.mpeg", CurrentPlayer::PreviewMovie,
                                   CurrentPlayer::WindowMovie, InfoRoutineKind::QtMovie},
                      SpellingCase{"/a/clip.m1v", CurrentPlayer::PreviewMovie,
                                   CurrentPlayer::WindowMovie, InfoRoutineKind::QtMovie},
                      SpellingCase{"/a/dvd.vob", CurrentPlayer::PreviewMovie,
                                   CurrentPlayer::WindowMovie, InfoRoutineKind::QtMovie},
                      SpellingCase{"/a/movie.qt", CurrentPlayer::PreviewMovie,
                                   CurrentPlayer::WindowMovie, InfoRoutineKind::QtMovie},
                      SpellingCase{"/a/song.midi", CurrentPlayer::PreviewAudioMid,
                                   CurrentPlayer::PreviewAudioMid, InfoRoutineKind::Midi},
                      SpellingCase{"/a/tone.wave", CurrentPlayer::PreviewAudioWav,
                                   CurrentPlayer::PreviewAudioWav, InfoRoutineKind::WaveAudio},
                      SpellingCase{"/a/notes.text", CurrentPlayer::InfoOnly,
                                   CurrentPlayer::InfoOnly, std::nullopt}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores. Dropping the three characters
        // "/a/" and replacing the dot turns "/a/photo.jpeg" into "photo_jpeg".
        std::string name = QString(info.param.path).mid(3).toStdString();
        for (char& ch : name) {
            if (ch == '.') {
                ch = '_';
            }
        }
        return name;
    });

} // namespace
