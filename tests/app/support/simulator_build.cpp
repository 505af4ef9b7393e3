#include "simulator_build.h"

#include "sim_process.h"

#include <QCryptographicHash>
#include <QFile>

namespace quarro::testing {

QString supportedBuildOfSimulator() {
    QFile file(brannock::testing::SimProcess::executable());
    if (!file.open(QIODevice::ReadOnly)) return {};
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return QString::number(file.size()) + ':' + QString::fromLatin1(hash.result().toHex());
}

}  // namespace quarro::testing
