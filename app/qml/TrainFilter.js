.pragma library

// Decides whether a train map passes the train list's search text and its two filter choices.
// location: 0 all, 1 positioned only, 2 unpositioned only.
// motion: 0 all, 1 moving, 2 standing with a measured speed, 3 speed not measured.
// The window runs the C++ form of these rules (train_filter.h) over its trains; both forms are
// tested against the same table of cases.
function matches(train, query, location, motion) {
    function lowered(value) {
        return value ? String(value).toLowerCase() : ""
    }

    const needle = lowered(query).trim()
    if (needle !== "" && ![train.name, train.id, train.line].some(value => lowered(value).includes(needle)))
        return false

    const positioned = train.positioned === true
    if ((location === 1 && !positioned) || (location === 2 && positioned))
        return false

    // A defaulted speed is the library's fallback, not a measurement.
    const measured = train.speedAvailable === true && train.speedDefaulted !== true
    if (motion === 1 && !(measured && train.speed > 0))
        return false
    if (motion === 2 && !(measured && train.speed === 0))
        return false
    if (motion === 3 && measured)
        return false
    return true
}
