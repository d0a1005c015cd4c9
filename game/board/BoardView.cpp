/*
 * Anchors the abstract view interface by defining its virtual destructor out of line.
 */
#include "game/board/BoardView.h"

BoardView::~BoardView() = default;
