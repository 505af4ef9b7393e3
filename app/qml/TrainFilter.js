.pragma library
.import Quarro.View 1.0 as View

// Decides whether a train map passes the train list's search text and its two filter choices,
// `location` and `motion`, which take the values that TrainChoice names.
// The window runs the C++ form of these rules (train_filter.h) over its trains; both forms are
// held to one table of cases.
function matches(train, query, location, motion) {
    const Choice = View.TrainChoice

    // A missing, null, false or 0 value counts as the empty text.
    function lowered(value) {
        return value ? String(value).toLowerCase() : ""
    }

    const needle = lowered(query).trim()
    if (needle !== "" && ![train.name, train.id, train.line].some(value => lowered(value).includes(needle)))
        return false

    const positioned = train.positioned === true
    if ((location === Choice.Positioned && !positioned) || (location === Choice.Unpositioned && positioned))
        return false

    // A defaulted speed is the library's fallback, not a measurement. A speed that is not a
    // number is neither above 0 nor 0.
    const measured = train.speedAvailable === true && train.speedDefaulted !== true
    const moving = typeof train.speed === "number" && train.speed > 0
    if (motion === Choice.Moving && !(measured && moving))
        return false
    if (motion === Choice.StandingMeasured && !(measured && train.speed === 0))
        return false
    if (motion === Choice.SpeedNotMeasured && measured)
        return false
    return true
}
