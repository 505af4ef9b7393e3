#pragma once
// What the self-test modes have seen so far in a run. Counters and sets only grow.

#include <QSet>
#include <QString>
#include <QtGlobal>

namespace quarro {

struct SelfTestState {
    bool verifyTextures = false;
    bool verifyBlink = false;
    bool decodeFailed = false;
    qint32 frames = 0;
    // Live changes in which both reservations and occupations were available.
    qint32 usageFrames = 0;
    // Live changes in which every signal had a texture file.
    qint32 textureFrames = 0;
    // The blink phase seen last and not yet captured.
    qint32 lastPhase = -1;
    // Distinct position texts of the first train: more than one means it moved.
    QSet<QString> positions;
    QSet<QString> decodedTextures;
    // Blink phases whose window grab was saved.
    QSet<qint32> phases;
};

}  // namespace quarro
