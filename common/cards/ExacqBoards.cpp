/*
 * Tries the board numbers upwards and stops at the first that initialises; one whose driver call
 * throws is passed over.
 */
#include "ExacqBoards.h"

#include "DriverStep.h"

namespace harlo {

int16_t findExacqBoard(Exacq& exacq)
{
    int16_t found = -1;
    for (int16_t board = 1; board <= HighestExacqBoard && found < 0; ++board) {
        tryDriverStep([&] {
            if (exacq.XDA_Board_Init(board, 0) == 0)
                found = board;
        });
    }
    return found;
}

} // namespace harlo
