#include "store/card.h"
