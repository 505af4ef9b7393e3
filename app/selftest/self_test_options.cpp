#include "selftest/self_test_options.h"

namespace quarro {

SelfTestOptions SelfTestOptions::fromArguments(const QStringList& arguments) {
    SelfTestOptions options;
    options.verifyLive = arguments.contains(QStringLiteral("--verify-live"));
    options.verifyTextures = arguments.contains(QStringLiteral("--verify-textures"));
    options.verifyMap = arguments.contains(QStringLiteral("--verify-map"));
    options.verifyBlink = arguments.contains(QStringLiteral("--verify-blink"));
    const QString screenshot = QStringLiteral("--screenshot");
    const qsizetype at = arguments.indexOf(screenshot);
    options.screenshot = at >= 0;
    options.screenshotLast = options.screenshot && arguments.last() == screenshot;
    if (options.screenshot && at + 1 < arguments.size())
        options.screenshotPath = arguments.at(at + 1);
    return options;
}

}  // namespace quarro
