// The reader against the real library, bound the way the application binds it at start-up.

#include "pipeline/data_map_keys.h"
#include "qt_printers.h"

#include "pipeline/reader_thread.h"
#include "pipeline/sdk_binding.h"
#include "platform/thread_handover.h"
#include "interface/status_text.h"

#include <HalvorneSDK.h>

#include <gtest/gtest.h>

#include <QTest>

namespace {

TEST(ReaderWithTheLibrary, ReportsTheLibrarysRefusalToOpenAProcess) {
    QString error;
    if (!quarro::loadSdk(error))
        GTEST_SKIP() << "the library beside the program does not bind yet: " << error.toStdString();
    const struct {
        const char* name;
        std::uint32_t processId;
    } cases[] = {
        {"a process id that does not exist", 0xFFFFFFF0u},
        {"a process that is not the game",
         static_cast<std::uint32_t>(QCoreApplication::applicationPid())},
    };
    std::uint64_t generation = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // What the library answers when asked directly gives the text the reader must show.
        SessionHandle session = 0;
        const SdkStatus status =
            QuarroInternal_OpenProcess(HALVORNE_SDK_ABI, c.processId, &session);
        ASSERT_NE(status, SdkStatus_Ok);
        ASSERT_EQ(session, 0u);

        quarro::ReaderThread reader;
        QList<QVariantMap> frames;
        QObject receiver;
        quarro::connectHandedOver(&reader, &quarro::ReaderThread::received, &receiver,
                                  [&](uint64_t, QVariantMap data) { frames.append(data); });
        reader.request.store((++generation << 32) | c.processId);
        reader.start();
        const bool arrived = QTest::qWaitFor([&] { return !frames.isEmpty(); }, 10000);
        reader.requestInterruption();
        reader.wait();
        ASSERT_TRUE(arrived);
        EXPECT_FALSE(frames.front().value(quarro::key::Live).toBool());
        EXPECT_EQ(
            frames.front().value(quarro::key::Status).toString(),
            QStringLiteral("OpenProcess: ") + QString::fromUtf8(halvorne::statusText(status)));
    }
}

}  // namespace
