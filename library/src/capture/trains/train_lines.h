#pragma once

#include "capture/trains/train_work.h"

namespace halvorne {

// Copies every line slot of the game. When the line table cannot be read, no train gets line
// data; the capture goes on.
void collectLines(TrainCaptureWork& work);

// Gives every train that names a line and stop its line kind and name, its current stop, the
// line's stop list and the state that a stop on a line of kind 1 implies, in ascending train
// id so that the stop budget goes to the lowest ids first.
void resolveTrainLines(TrainCaptureWork& work);

}  // namespace halvorne
