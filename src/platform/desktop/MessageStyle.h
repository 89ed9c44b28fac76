#pragma once

namespace kv::platform {

// Message box styles and replies as the program's messages number them: buttons, plus an
// icon, plus the default button.
enum MessageStyle : int {
    kOkOnly = 0,
    kOkCancel = 1,
    kAbortRetryIgnore = 2,
    kYesNoCancel = 3,
    kYesNo = 4,
    kRetryCancel = 5,
    kCritical = 16,
    kQuestion = 32,
    kExclamation = 48,
    kInformation = 64,
    kDefaultButton2 = 256,
    kDefaultButton3 = 512,
};

enum MessageReply : int {
    kReplyOk = 1,
    kReplyCancel = 2,
    kReplyAbort = 3,
    kReplyRetry = 4,
    kReplyIgnore = 5,
    kReplyYes = 6,
    kReplyNo = 7,
};

inline int ButtonsOf(int style) {
    return style & 0x0F;
}
inline int IconOf(int style) {
    return style & 0xF0;
}
inline int DefaultButtonOf(int style) {
    return (style >> 8) & 0x03;
}

} // namespace kv::platform
