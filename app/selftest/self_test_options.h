#pragma once
// The command-line options of the self-test modes. Each is a whole argument compared exactly,
// wherever it stands.

#include <QString>
#include <QStringList>

#include <optional>

namespace quarro {

struct SelfTestOptions {
    bool verifyLive = false;
    bool verifyTextures = false;
    bool verifyMap = false;
    bool verifyBlink = false;
    bool screenshot = false;
    // "--screenshot" ends the argument list, so it names no file.
    bool screenshotLast = false;
    // The argument after the first "--screenshot", when there is one.
    std::optional<QString> screenshotPath;

    static SelfTestOptions fromArguments(const QStringList& arguments);

    // Both the live-frame handler and the verdict.
    bool verifiesLiveData() const { return verifyLive || verifyTextures; }
};

}  // namespace quarro
