import QtQuick
import QtTest
import QuarroOrvel

// The train list's filter, as the window's module ships it.
TestCase {
    name: "TrainFilter"

    function train(fields) {
        const base = { id: "0005000000000001", name: "Express", line: "", positioned: true,
                       speedAvailable: true, speedDefaulted: false, speed: 40 }
        return Object.assign(base, fields)
    }

    function test_matches_data() {
        return [
            { tag: "empty query passes all", train: train({}), query: "", location: 0, motion: 0, expected: true },
            { tag: "blank query passes all", train: train({}), query: "   ", location: 0, motion: 0, expected: true },
            { tag: "query trimmed and lowered finds the line", train: train({ line: "Ligne abc" }),
              query: "  ABC ", location: 0, motion: 0, expected: true },
            { tag: "query on the name", train: train({ name: "Fret Nord" }), query: "nord",
              location: 0, motion: 0, expected: true },
            { tag: "query on the id", train: train({}), query: "0005000000000001",
              location: 0, motion: 0, expected: true },
            { tag: "query matching nothing", train: train({}), query: "sud", location: 0, motion: 0, expected: false },
            { tag: "train without line matched on name and id only", train: train({ line: undefined }),
              query: "abc", location: 0, motion: 0, expected: false },
            { tag: "null, false and 0 read as empty", train: train({ name: null, line: false, id: 0 }),
              query: "null", location: 0, motion: 0, expected: false },
            { tag: "false is not the text false", train: train({ name: false }), query: "false",
              location: 0, motion: 0, expected: false },
            { tag: "positioned only keeps a positioned train", train: train({}), query: "",
              location: 1, motion: 0, expected: true },
            { tag: "positioned only drops an unpositioned train", train: train({ positioned: false }), query: "",
              location: 1, motion: 0, expected: false },
            { tag: "unpositioned only drops a positioned train", train: train({}), query: "",
              location: 2, motion: 0, expected: false },
            { tag: "unpositioned only keeps an unpositioned train", train: train({ positioned: false }), query: "",
              location: 2, motion: 0, expected: true },
            { tag: "unknown location is no condition", train: train({ positioned: false }), query: "",
              location: 7, motion: 0, expected: true },
            { tag: "moving with a measured speed", train: train({}), query: "", location: 0, motion: 1, expected: true },
            { tag: "moving rejects a measured 0", train: train({ speed: 0 }), query: "",
              location: 0, motion: 1, expected: false },
            { tag: "moving rejects a negative speed", train: train({ speed: -3 }), query: "",
              location: 0, motion: 1, expected: false },
            { tag: "moving rejects a defaulted speed", train: train({ speedDefaulted: true }), query: "",
              location: 0, motion: 1, expected: false },
            { tag: "standing with a measured 0", train: train({ speed: 0 }), query: "",
              location: 0, motion: 2, expected: true },
            { tag: "standing rejects a defaulted 0", train: train({ speed: 0, speedDefaulted: true }), query: "",
              location: 0, motion: 2, expected: false },
            { tag: "standing rejects a moving train", train: train({ speed: 0.1 }), query: "",
              location: 0, motion: 2, expected: false },
            { tag: "not measured accepts a defaulted 0", train: train({ speed: 0, speedDefaulted: true }), query: "",
              location: 0, motion: 3, expected: true },
            { tag: "not measured accepts an unavailable speed", train: train({ speedAvailable: false, speed: 0 }),
              query: "", location: 0, motion: 3, expected: true },
            { tag: "not measured rejects a measured speed", train: train({}), query: "",
              location: 0, motion: 3, expected: false },
            { tag: "all three conditions together", train: train({ name: "Fret", positioned: false, speed: 0 }),
              query: "fret", location: 2, motion: 2, expected: true },
            { tag: "query passes but location fails", train: train({ name: "Fret" }), query: "fret",
              location: 2, motion: 0, expected: false },
        ]
    }

    function test_matches(data) {
        compare(TrainFilter.matches(data.train, data.query, data.location, data.motion), data.expected)
    }
}
