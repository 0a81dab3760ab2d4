// The viewer's drawing of one markup on the sheet, as the id map sees it: the review
// core's drawing (an IIdMapItem whose Id the map sets, with the shape it shows).
#pragma once

#include "ReviewCore.h"

namespace demo {

using DrawingObject = reviewcore::Drawing;

} // namespace demo
