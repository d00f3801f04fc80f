// What each wrapper does and returns, in one line each, for help().
#include "signatures.h"

const PyFenkDoc pyfenk_docs[] = {
    {"Ruler.set_position", "Moves the ruler's marker to position.", "None"},
    {"Ruler.get_position", "The position of the ruler's marker.", "float"},
    {"Ruler.set_range", "Sets the ruler's range and the largest size its labels need.", "None"},
    {"Ruler.get_range", "The ruler's range and label size.", "tuple (lower, upper, max_size) of floats"},
};
const size_t pyfenk_docs_count = sizeof pyfenk_docs / sizeof pyfenk_docs[0];
