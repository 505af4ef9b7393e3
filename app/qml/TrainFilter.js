.pragma library
.import Quarro.View 1.0 as View

// Whether a train map passes the train list's search text and its two filter choices, `location`
// and `motion`, which take the values that TrainChoice names: the rules the window runs in C++
// (train_filter.h), which scripts reach here.
function matches(train, query, location, motion) {
    return View.TrainFilterRules.matches(train, query, location, motion)
}
