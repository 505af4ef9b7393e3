#pragma once

// The one table of the train filter's cases (train_filter_cases.json), read for the filter and
// for the script that hands it to QML. Each case is a map with `tag`, `train` (the whole train
// map), `query`, `location` and `motion` (numbers) and `expected`.

#include <QString>
#include <QVariantList>

struct TrainFilterCases {
    QVariantList cases;
    QString error;  // empty when the table was read whole
};

TrainFilterCases readTrainFilterCases();
