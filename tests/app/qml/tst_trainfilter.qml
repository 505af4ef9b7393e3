import QtQuick
import QtTest
import QuarroOrvel

// The window module's script TrainFilter gives the C++ train filter's answers: the table of cases
// that the C++ filter is held to (train_filter_test.cpp), through the script. The test program
// hands the table over as `trainFilterTable`: its `cases`, and an `error` text when it could not
// be read.
TestCase {
    name: "TrainFilter"

    function initTestCase() {
        compare(trainFilterTable.error, "")
        verify(trainFilterTable.cases.length > 0)
    }

    function test_matches_data() {
        return trainFilterTable.cases
    }

    function test_matches(data) {
        compare(TrainFilter.matches(data.train, data.query, data.location, data.motion), data.expected)
    }
}
