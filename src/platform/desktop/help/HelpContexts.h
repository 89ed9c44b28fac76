/*
 * Gives names to the numbers that stand for help topics in the code. Such a number, handed to
 * ShowTopic of the help engine, is looked up in the map that ParseHelpIndex built from the
 * "context" lines of index.txt, and the file found there is opened. The constants hold only the
 * key, so a topic file can be renamed in the help folder without building the program again. A
 * number that has no entry opens the contents page instead.
 */
#pragma once

// The context numbers of the help topics. The help folder's index file says which topic each
// one opens; every number here has an entry there (a test reads both).
namespace kv::platform::help {

// A value changed here must change in index.txt too, for the two are joined by the number alone. A
// line "context 1001 some-topic.html" puts 1001 in the map, and ShowTopic(kCreateDirectory) then
// finds that file.
inline constexpr int kContents = 1;
inline constexpr int kCreateDirectory = 1001;
inline constexpr int kDitherMethod = 1002;
inline constexpr int kCopyToClipboard = 1003;
inline constexpr int kFileInformation = 1004;
inline constexpr int kLabelDisk = 1005;
// The numbers have gaps, here at 1006 and further on at 1012 and 1013, so code must not count from
// the first to the last.
inline constexpr int kMoveCopyDelete = 1007;
inline constexpr int kProperties = 1008;
inline constexpr int kPreferences = 1009;
inline constexpr int kPrintImage = 1010;
inline constexpr int kReduceColors = 1011;
inline constexpr int kRename = 1014;
inline constexpr int kSaveAs = 1015;
inline constexpr int kExpand = 1016;
inline constexpr int kImageWindow = 1020;
inline constexpr int kViewFiles = 1022;

// Windows and dialogs that the menus give no number of their own.
inline constexpr int kPreferencesGeneral = 1101;
inline constexpr int kPreferencesViewer = 1102;
inline constexpr int kPreferencesMouse = 1103;
inline constexpr int kPreferencesAutoPlay = 1104;
inline constexpr int kPreferencesProgram = 1105;
inline constexpr int kPreferencesLauncher = 1106;
inline constexpr int kAbout = 1110;
inline constexpr int kMainWindow = 1111;
inline constexpr int kOpenFileAs = 1112;
inline constexpr int kLaunching = 1113;
inline constexpr int kCommands = 1114;
inline constexpr int kViewerWindows = 1120;
inline constexpr int kAudioControls = 1121;
inline constexpr int kAutoPlay = 1130;
inline constexpr int kBatch = 1140;
inline constexpr int kBatchRun = 1141;
inline constexpr int kFileSearch = 1150;
// A new constant needs a value of its own. Two equal ones would open the same topic, and a second
// "context" line with that number is reported as a problem while the first one stands.
inline constexpr int kPalette = 1160;

inline constexpr int kAllContexts[] = {kContents,
                                       kCreateDirectory,
                                       kDitherMethod,
                                       kCopyToClipboard,
                                       kFileInformation,
                                       kLabelDisk,
                                       kMoveCopyDelete,
                                       kProperties,
                                       kPreferences,
                                       kPrintImage,
                                       kReduceColors,
                                       kRename,
                                       kSaveAs,
                                       kExpand,
                                       kImageWindow,
                                       kViewFiles,
                                       kPreferencesGeneral,
                                       kPreferencesViewer,
                                       kPreferencesMouse,
                                       kPreferencesAutoPlay,
                                       kPreferencesProgram,
                                       kPreferencesLauncher,
                                       kAbout,
                                       kMainWindow,
                                       kOpenFileAs,
                                       kLaunching,
                                       kViewerWindows,
                                       kAudioControls,
                                       kAutoPlay,
                                       kBatch,
                                       kBatchRun,
                                       kFileSearch,
                                       kPalette};

} // namespace kv::platform::help
