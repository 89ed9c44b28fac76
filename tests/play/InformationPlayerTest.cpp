#include "play/InformationPlayer.h"

#include <gtest/gtest.h>

using kv::info::CurrentPlayer;
using kv::play::PlayerForInformation;
using kv::play::PreviewPlayerFor;

TEST(InformationPlayer, PreviewRouteOfEveryKind) {
    struct Case {
        const char* path;
        CurrentPlayer player;
    };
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
    EXPECT_EQ(PreviewPlayerFor("/a/movie.mov", false), CurrentPlayer::InfoOnly);
}

TEST(InformationPlayer, ViewsChooseTheWindow) {
    kv::settings::InitOptions views;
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
    EXPECT_EQ(PlayerForInformation("/a/i.ico", views, true), CurrentPlayer::PreviewIcon);
}
